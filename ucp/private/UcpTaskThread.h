#pragma once
// The worker of a task processor: one run of its loop, then the thread ends. The
// processor owns it and joins it.
#include "platform/vcl/Threads.h"

class UcpTaskProcessor;

class UcpTaskThread : public TThread {
public:
    explicit UcpTaskThread(UcpTaskProcessor* processor) : TThread(true), processor_(processor) {}

protected:
    void Execute() override;

private:
    UcpTaskProcessor* processor_;
};
