#pragma once
// The class library's string lists: an ordered list of UTF-8 texts, each with an
// optional attached object pointer (not owned).
#include <functional>
#include <string>
#include <vector>

class TObject;

class TStrings {
public:
    virtual ~TStrings() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& operator[](int index) const { return items_.at(index).text; }
    std::string Get(int index) const { return items_.at(index).text; }
    void Put(int index, const std::string& text);
    TObject* GetObject(int index) const { return items_.at(index).object; }
    void PutObject(int index, TObject* object) { items_.at(index).object = object; }

    virtual int Add(const std::string& text) { return AddObject(text, nullptr); }
    virtual int AddObject(const std::string& text, TObject* object);
    virtual void Insert(int index, const std::string& text);
    void Delete(int index);
    void Clear();
    void Exchange(int first, int second);
    void Move(int from, int to);

    // Index of the first entry equal to the text (without regard to case, as the
    // class library compares by default), -1 when there is none.
    virtual int IndexOf(const std::string& text) const;
    int IndexOfObject(const TObject* object) const;
    void Assign(const TStrings& source);
    void AddStrings(const TStrings& source);

    // All entries joined by "\n" (each line terminated); setting splits on LF, CRLF or CR.
    std::string Text() const;
    void SetText(const std::string& text);
    // "Name=Value" access.
    std::string Names(int index) const;
    std::string Values(const std::string& name) const;
    void SetValue(const std::string& name, const std::string& value);
    int IndexOfName(const std::string& name) const;

    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

    std::function<void(TStrings*)> OnChange;

protected:
    struct Item {
        std::string text;
        TObject* object = nullptr;
    };
    std::vector<Item> items_;
    void Changed();

private:
    int updateCount_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);
    TDuplicates Duplicates = dupAccept;

    int AddObject(const std::string& text, TObject* object) override;
    void Insert(int index, const std::string& text) override;
    int IndexOf(const std::string& text) const override;
    // Binary search in a sorted list; true when found, index is the place either way.
    bool Find(const std::string& text, int& index) const;
    void Sort();

private:
    int Compare(const std::string& a, const std::string& b) const;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};
