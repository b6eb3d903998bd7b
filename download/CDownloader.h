#pragma once
// A downloader fetches the installation package from its address into the
// package path on a worker thread of its own and reports download events
// (DL_CODE_*, StageCallback.h) through the callback it was built with.
//
// Owner: the orchestrator holds exactly one, through this interface, and
// destroys it through this interface. Destruction cancels a running transfer
// and joins every thread the downloader started.
//
// Start() runs on the caller's thread and returns at once; the task ends with
// exactly one of 1003, 1004 or 1005 (1006 may precede it). Start() may be
// called again after that, also from inside the callback on the worker thread
// of the task that is ending (the answer to 1005): it then does not wait for
// its own thread.
class CDownloader {
public:
    virtual ~CDownloader() = default;
    virtual void Start() = 0;
};
