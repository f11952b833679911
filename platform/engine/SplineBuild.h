#pragma once
// The spline builder (class "CKZMSplineBuild"): a curve through points kept in ascending x
// order, shaped per point by a SplineType, evaluated by Calc.
#include "platform/engine/Com.h"
#include "platform/engine/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

enum SplineType : std::int32_t {
    SplineType_Default = 0,
    SplineType_Custom = 1,
    SplineType_Linear = 2,
    SplineType_Cubic = 3,
    SplineType_FadeFast = 4,
    SplineType_FadeSlow = 5,
    SplineType_FadeSmooth = 6,
    SplineType_FadeSharp = 7,
    SplineType_Bezier = 8,
};

class IKZMSplineBuild : public IUnknown {
public:
    static constexpr KZMIID iid{"IKZMSplineBuild"};
    // Inserts the point after every point of equal or smaller x; `index` (may be null) gets
    // its place. E_INVALIDARG for a non-finite coordinate or an unknown type.
    virtual HRESULT AddPoint(double x, double y, std::int32_t type, std::int32_t* index) = 0;
    // Moves the point; the list is sorted again, so its index may change.
    virtual HRESULT ChangePointByIndex(std::int32_t index, double x, double y, std::int32_t type) = 0;
    virtual HRESULT RemovePointByIndex(std::int32_t index) = 0;
    virtual HRESULT GetPointsCount(std::int32_t* count) = 0;
    virtual HRESULT GetPointByIndex(std::int32_t index, double* x, double* y, std::int32_t* type) = 0;
    // The point nearest in x (in log10 x with "LogScale"), ties to the nearer y; -1 and
    // S_FALSE without points.
    virtual HRESULT GetNearestPointIndexByXY(double x, double y, std::int32_t* index) = 0;
    // The curve's type: the shape of every segment whose left point is typed Default, and
    // with SplineType_Bezier the shape of the whole curve.
    virtual HRESULT SetCurveType(std::int32_t type) = 0;
    // The curve's value at x: the end values outside the points, 0 (S_FALSE) without points.
    virtual HRESULT Calc(double x, double* y) = 0;
    // Mode 0 removes every point; other modes are E_INVALIDARG.
    virtual HRESULT Reset(std::int32_t mode) = 0;
    // "LogScale" (a boolean): the curve is shaped over log10 x.
    virtual HRESULT SetAdditionalParam(const std::string& name, const KZMVariant& value) = 0;

protected:
    ~IKZMSplineBuild() = default;
};

class CKZMSplineBuild final : public kzm::Object<IKZMSplineBuild> {
public:
    HRESULT AddPoint(double x, double y, std::int32_t type, std::int32_t* index) override;
    HRESULT ChangePointByIndex(std::int32_t index, double x, double y, std::int32_t type) override;
    HRESULT RemovePointByIndex(std::int32_t index) override;
    HRESULT GetPointsCount(std::int32_t* count) override;
    HRESULT GetPointByIndex(std::int32_t index, double* x, double* y, std::int32_t* type) override;
    HRESULT GetNearestPointIndexByXY(double x, double y, std::int32_t* index) override;
    HRESULT SetCurveType(std::int32_t type) override;
    HRESULT Calc(double x, double* y) override;
    HRESULT Reset(std::int32_t mode) override;
    HRESULT SetAdditionalParam(const std::string& name, const KZMVariant& value) override;

    struct Point {
        double x;
        double y;
        std::int32_t type;
    };

private:
    std::int32_t insert(Point point);
    bool validIndex(std::int32_t index) const;
    double axis(double x) const;
    void prepare();
    double segmentValue(std::size_t left, double u) const;
    double bezierValue(double u) const;

    std::vector<Point> points_;
    std::int32_t curveType_ = SplineType_Default;
    bool logScale_ = false;
    // Derived from the points when first needed after a change.
    bool prepared_ = false;
    std::vector<double> u_;        // the points' positions on the shaping axis
    std::vector<double> monotone_; // slopes without overshoot
    std::vector<double> catmull_;  // Catmull-Rom slopes
    std::vector<double> natural_;  // second derivatives of the natural cubic
};
