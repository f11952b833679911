#pragma once
// The timeline controls at 1600 x 900 pixels over one hour in milliseconds, in a shown form,
// with lines of equally spaced selections (fades, and a Bezier envelope on every fifth), as
// the timeline benchmarks build them.
#include "bench/BenchFigure.h"

#include "controls/timeline/Envelope.h"
#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/ScaleSlider.h"
#include "controls/timeline/TimeLine.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"

#include <chrono>
#include <utility>
#include <vector>

constexpr int kTimelineWidth = 1600;
constexpr int kTimelineHeight = 900;
constexpr double kTimelineHour = 3600000;

struct TimelineScene {
    TimelineScene()
    {
        form.SetBounds(0, 0, kTimelineWidth, kTimelineHeight);
        timeline = new TKZMTimeLine3(&form);
        timeline->SetParent(&form);
        timeline->SetBounds(0, 0, kTimelineWidth, kTimelineHeight);
        ruler = new TKZMScaleSlider3(&form);
        timeline->SetScale(ruler);
        ruler->SetMaxPos(kTimelineHour);
        ruler->ZoomFull();
        form.Show();
    }
    ~TimelineScene() { form.Hide(); }
    TimelineScene(const TimelineScene&) = delete;
    TimelineScene& operator=(const TimelineScene&) = delete;

    // Lines in groups inside one update, each with its selections.
    void Build(int groups, int linesPerGroup, int selectionsPerLine, int envelopePoints)
    {
        timeline->BeginUpdate();
        for (int g = 0; g < groups; ++g) {
            TKZMLineGroup3* group = timeline->AddGroup();
            for (int l = 0; l < linesPerGroup; ++l)
                FillLine(timeline->AddLine(group), selectionsPerLine, envelopePoints);
        }
        timeline->EndUpdate();
    }

    static void FillLine(TKZMLine3* line, int selections, int envelopePoints)
    {
        const double slot = kTimelineHour / selections;
        for (int s = 0; s < selections; ++s) {
            TKZMSelection3* selection = line->AddSelection();
            const double start = s * slot + 1000;
            const double length = slot - 2000;
            selection->SetPos(start, start + length);
            selection->SetFadeIn(length / 10);
            selection->SetFadeOut(length / 10);
            if (s % 5 != 0)
                continue;
            TKZMEnvelope3* envelope = selection->AddEnvelope(etBezier, 0.5, 0.5);
            const double low = envelope->MinY(), span = envelope->MaxY() - envelope->MinY();
            for (int p = 1; p < envelopePoints - 1; ++p)
                envelope->AddPoint(length * p / (envelopePoints - 1), low + span * (p % 7) / 7);
        }
    }

    // The ruler zooms in and out by a step about a third of the hour, the lines area
    // painted after each: the rows in view are placed again and rendered anew, the others
    // wait until they are reached. The median step in milliseconds; the view is zoomed
    // full again after. `views` holds the time range each step showed.
    double ZoomStep()
    {
        std::vector<double> times;
        views.clear();
        ruler->SetSelectPos(kTimelineHour / 3);
        for (int i = 0; i < kZoomSteps; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            if (i % 2 == 0)
                ruler->ZoomIn();
            else
                ruler->ZoomOut();
            PaintLines();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            views.emplace_back(ruler->StartView(), ruler->EndView());
        }
        ruler->ZoomFull();
        return BenchMedian(times);
    }

    // What the window shows of the lines area: the rows and every overlay.
    void PaintLines()
    {
        TKZMLineContainer3* lines = timeline->Container();
        image.SetSize(lines->Width(), lines->Height());
        lines->PaintTo(image.Canvas(), 0, 0);
    }

    TForm form{nullptr};
    TKZMTimeLine3* timeline = nullptr;
    TKZMScaleSlider3* ruler = nullptr;
    TBitmap image;
    std::vector<std::pair<double, double>> views;
    static constexpr int kZoomSteps = 16;
};
