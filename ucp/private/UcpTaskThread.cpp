/*
 * Runs the owning processor's task loop on this thread.
 */
#include "ucp/private/UcpTaskThread.h"

#include "ucp/UcpTaskProcessor.h"

void UcpTaskThread::Execute() { processor_->RunLoop(true); }
