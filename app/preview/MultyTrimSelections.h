#pragma once
// What the trim bar shows besides its thumb: selections (value ranges with optional
// fade-in and fade-out parts) and markers, each kept in an owning list that tells a
// callback (the bar's repaint) of every change.
#include <functional>
#include <memory>
#include <vector>

using TKZMMTChangeCallback = std::function<void()>;
using TKZMMTIndexCallback = std::function<void(int index)>;

// One range. With fades SPos <= FIN <= FOUT <= EPos; without them FIN follows SPos and
// FOUT follows EPos. Every change runs the change callback; a refused call changes nothing.
class TKZMMTSelection {
public:
    int SPos() const { return sPos_; }
    int EPos() const { return ePos_; }
    // End of the fade-in part and start of the fade-out part.
    int FIN() const { return fin_; }
    int FOUT() const { return fout_; }
    bool UseFade() const { return useFade_; }

    // A set lock hides the matching handle and keeps it from being dragged.
    bool LockSPos = false;
    bool LockEPos = false;
    bool LockFIN = false;
    bool LockFOUT = false;

    // Both edges, the fades collapsed onto them; false (refused) when end < start.
    bool SetRange(int start, int end);
    // All four; false (refused) unless start <= fin <= fout <= end.
    bool SetPositions(int start, int end, int fin, int fout);
    // With fades the start may reach FIN, without them EPos (and FIN moves along).
    void SetStart(int value);
    // With fades the end may reach down to FOUT, without them SPos (and FOUT moves along).
    void SetEnd(int value);
    // Only with fades: FIN up to FOUT, FOUT down to FIN.
    void SetFadeIn(int value);
    void SetFadeOut(int value);

private:
    friend class TKZMMTSelections;
    void changed();

    int sPos_ = 0;
    int ePos_ = 0;
    int fin_ = 0;
    int fout_ = 0;
    bool useFade_ = false;
    TKZMMTChangeCallback onChange_;
};

class TKZMMTSelections {
public:
    TKZMMTSelections() = default;
    TKZMMTSelections(const TKZMMTSelections&) = delete;
    TKZMMTSelections& operator=(const TKZMMTSelections&) = delete;
    virtual ~TKZMMTSelections() = default;

    int GetCount() const { return static_cast<int>(items_.size()); }
    // Null outside 0..count-1.
    TKZMMTSelection* GetSelection(int index) const;
    // A new selection (all positions 0, no locks, the list's fade setting and callback) at
    // the index (kept within 0..count).
    TKZMMTSelection* Insert(int index);
    // Nothing for a bad index.
    void Delete(int index);
    void Clear();
    bool UseFade() const { return useFade_; }
    // Into the list and every selection.
    void SetUseFade(bool useFade);
    // Cuts the selection at the value into two, the first part at the index: the fade-in
    // stays with the first part, the fade-out with the second. False without a selection
    // there or unless SPos < value < EPos.
    bool Split(int index, int value);

    // Run after every change (given to selections as they are inserted).
    TKZMMTChangeCallback OnChange;
    // Run after a selection was inserted or deleted at the index.
    TKZMMTIndexCallback OnInserted;
    TKZMMTIndexCallback OnDeleted;

private:
    void changed();

    std::vector<std::unique_ptr<TKZMMTSelection>> items_;
    bool useFade_ = false;
};

class TKZMMTMarker {
public:
    int Value() const { return value_; }
    void SetValue(int value);
    // A fixed marker cannot be dragged; a click on it moves the thumb there.
    bool Fixed() const { return fixed_; }
    void SetFixed(bool fixed);

private:
    friend class TKZMMTMarkers;
    void changed();

    int value_ = 0;
    bool fixed_ = false;
    TKZMMTChangeCallback onChange_;
};

class TKZMMTMarkers {
public:
    TKZMMTMarkers() = default;
    TKZMMTMarkers(const TKZMMTMarkers&) = delete;
    TKZMMTMarkers& operator=(const TKZMMTMarkers&) = delete;
    virtual ~TKZMMTMarkers() = default;

    int GetCount() const { return static_cast<int>(items_.size()); }
    // Null outside 0..count-1.
    TKZMMTMarker* GetMarker(int index) const;
    // A new marker (value 0, not fixed, the list's callback) at the index (kept within 0..count).
    TKZMMTMarker* Insert(int index);
    void Delete(int index);
    void Clear();

    TKZMMTChangeCallback OnChange;

private:
    void changed();

    std::vector<std::unique_ptr<TKZMMTMarker>> items_;
};
