#pragma once

// A grid's background read.

#include "platform/ui/DataGrid.h"
#include "platform/ui/GridColumnStore.h"
#include "platform/ui/GridRowBlock.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace crv::ui {

/// Reads the rows of a SELECT on a connection of its own in a worker thread, straight into
/// the compact columns. Its first rows are also packed apart, so that the window shows them
/// at once; the whole table is handed over when the read ends. The window's thread does no
/// work for the rows meanwhile, and no row is held twice.
class DataGrid::Loader
{
public:

    /// Tells this load from a later one: the end of a read is announced by a queued call
    /// that may arrive after a new load took the place of this one.
    const quint64 id = nextId();
    std::thread thread;
    std::mutex mutex;
    std::condition_variable arrived;
    QStringList fields;
    GridRowBlock first;
    bool firstReady = false;
    GridTable result;
    bool done = false;
    bool ok = true;
    QString error;
    std::atomic<bool> cancel{false};

    void run(const QString &server, const QString &database, const QString &tsql,
             const QVariantList &binds, const std::function<void()> &notify);

    void stop()
    {
        cancel = true;
        if (thread.joinable())
            thread.join();
    }

private:
    static quint64 nextId()
    {
        static std::atomic<quint64> counter{0};
        return ++counter;
    }
};

} // namespace crv::ui
