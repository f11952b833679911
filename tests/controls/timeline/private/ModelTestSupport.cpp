/*
 * Owns the rows that model tests build. The constructor points the parameter block's item list at
 * the rows, and every add goes through the private add so rows stay numbered and placed. The
 * destructor deletes the rows, last first.
 */
#include "ModelTestSupport.h"

namespace timeline_test {

ModelRows::ModelRows()
{
    block.View.MaxPos = 1000;
    block.Param.Items = &rows.items();
}

ModelRows::~ModelRows()
{
    while (!rows.empty())
        delete rows.take(rows.count() - 1);
}

TKZMLine3* ModelRows::addLine(const Ranges& ranges, TKZMLineGroup3* group)
{
    auto* line = new TKZMLine3();
    line->SetParam(&block.Param);
    line->SetDrawRect(TRect(0, 0, 800, block.Param.LineHeight), false);
    for (const auto& [start, end] : ranges)
        line->AddSelection()->SetPos(start, end);
    if (group)
        group->SetLineCount(group->LineCount() + 1);
    add(line);
    return line;
}

TKZMLineGroup3* ModelRows::addGroup()
{
    auto* group = new TKZMLineGroup3();
    group->SetParam(&block.Param);
    group->SetDrawRect(TRect(0, 0, 800, block.Param.GroupHeight), false);
    add(group);
    return group;
}

void ModelRows::add(TKZMBaseLine3* row)
{
    rows.insert(rows.count(), row);
    rows.renumber();
    geometry.layoutAll(800);
}

} // namespace timeline_test
