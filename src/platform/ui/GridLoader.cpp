// A grid's rows read in the background.

#include "platform/ui/GridLoader.h"

#include "platform/ui/GridModel.h"

#include "platform/sql/Connection.h"

#include <QApplication>
#include <QPointer>
#include <QSignalBlocker>

namespace crv::ui {

void DataGrid::Loader::run(const QString &server, const QString &database, const QString &tsql,
                           const QVariantList &binds, const std::function<void()> &notify)
{
    static std::atomic<int> counter{0};
    crv::sql::Connection connection(QStringLiteral("gridload%1").arg(counter++));
    using crv::sql::ConnectionString;
    bool read = connection.open(
        QStringLiteral("Server=") + ConnectionString::quoteValue(server)
        + QStringLiteral(";Database=") + ConnectionString::quoteValue(database)
        + QLatin1Char(';'));
    GridTable table;
    GridRowBlock head;
    bool headSent = false;
    if (read) {
        read = connection.forEachRow(
            tsql, binds,
            [&](const QStringList &names) {
                // A later result set of a server batch starts the rows over.
                table = GridTable(names);
                head = GridRowBlock();
                head.columns = int(names.size());
                headSent = false;
                return true;
            },
            [&](const crv::sql::RowView &row) {
                if (cancel.load(std::memory_order_relaxed))
                    return false;
                table.appendRow(row);
                if (!headSent) {
                    if (head.rows < LoadFirstRows) {
                        head.add(row);
                    } else {
                        // One row more than shown at once: the result is a long one.
                        headSent = true;
                        std::lock_guard lock(mutex);
                        fields = table.fields();
                        first = std::move(head);
                        firstReady = true;
                        arrived.notify_all();
                    }
                }
                return true;
            });
    }
    const QString failure = read ? QString() : connection.lastError();
    connection.close();
    if (read)
        table.squeeze();
    std::lock_guard lock(mutex);
    fields = table.fields();
    result = std::move(table);
    ok = read;
    error = failure;
    done = true;
    arrived.notify_all();
    notify();
}

bool DataGrid::loadFrom(crv::sql::Connection &connection, const QString &tsql,
                        const QVariantList &binds)
{
    // The old rows go first, so that the old and the new table are never held together;
    // the new rows announce the focus.
    {
        const QSignalBlocker quiet(this);
        setTable(GridTable(m_model->table.fields()));
    }
    bool ok = true;
    QString error;
    if (connection.engine() == crv::sql::Engine::Embedded && !connection.inTransaction()) {
        // A reader of its own: the first rows show at once, the rest follows as one piece.
        // Inside a transaction only this connection sees its own writes, so it reads below.
        auto loader = std::make_unique<Loader>();
        Loader *raw = loader.get();
        QPointer<DataGrid> self(this);
        auto notify = [self, id = raw->id] {
            QMetaObject::invokeMethod(
                self.data(),
                [self, id] {
                    if (self && self->m_loader && self->m_loader->id == id)
                        self->finishLoad();
                },
                Qt::QueuedConnection);
        };
        raw->thread = std::thread([raw, server = connection.server(),
                                   database = connection.databaseName(), tsql, binds, notify] {
            raw->run(server, database, tsql, binds, notify);
        });
        bool done = false;
        {
            std::unique_lock lock(raw->mutex);
            raw->arrived.wait(lock, [raw] { return raw->firstReady || raw->done; });
            done = raw->done;
        }
        if (done) {
            // A short result is all there at once: the grid holds it as a plain load would.
            raw->stop();
            if (!raw->ok) {
                clear();
                connection.setLastError(raw->error);
                return false;
            }
            setTable(std::move(raw->result));
            return true;
        }
        {
            const QSignalBlocker quiet(this);
            GridTable head(raw->fields);
            {
                std::lock_guard lock(raw->mutex);
                head.appendBlock(raw->first);
                raw->first = GridRowBlock();
            }
            setTable(std::move(head));
        }
        m_loader = std::move(loader);
        emit focusedRowChanged(focusedDataRow());
        return true;
    }
    GridTable table = GridTable::fromStream(connection, tsql, binds, &error, &ok);
    if (!ok) {
        clear();
        connection.setLastError(error);
        return false;
    }
    setTable(std::move(table));
    return true;
}

bool DataGrid::isLoading() const
{
    return m_loader != nullptr;
}

bool DataGrid::isBusy() const
{
    return m_loader || m_findPending || m_findJob;
}

int DataGrid::loadedRowCount() const
{
    return m_model->table.rowCount();
}

void DataGrid::cancelLoad()
{
    if (!m_loader)
        return;
    m_loader->stop();
    m_loader.reset();
}

void DataGrid::finishLoad()
{
    if (!m_loader)
        return;
    m_loader->stop();
    const std::unique_ptr<Loader> loader = std::move(m_loader);
    if (!loader->ok) {
        clear();
        emit loadFinished(false, loader->error);
        return;
    }
    // The first rows shown are the first rows of the whole table: the rest is appended.
    m_model->forgetSort();
    const bool plain = m_model->identity && m_model->findText.isEmpty()
                       && m_model->filters.isEmpty() && m_model->sortColumn < 0;
    const int n = loader->result.rowCount();
    if (plain && n > m_model->identityRows) {
        m_model->takeRest(std::move(loader->result));
    } else {
        const int keep = focusedDataRow();
        m_model->reset();
        m_model->table = std::move(loader->result);
        m_model->done();
        refreshView(keep);
    }
    emit loadFinished(true, QString());
}

bool DataGrid::waitForLoad()
{
    if (!m_loader)
        return true;
    const bool cursor = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        std::unique_lock lock(m_loader->mutex);
        m_loader->arrived.wait(lock, [this] { return m_loader->done; });
    }
    const bool ok = m_loader->ok;
    finishLoad();
    if (cursor)
        QApplication::restoreOverrideCursor();
    return ok;
}

void DataGrid::settle() const
{
    auto *self = const_cast<DataGrid *>(this);
    self->waitForLoad();
    if (self->m_findPending || self->m_findJob)
        self->refreshView(self->focusedDataRow());
}

} // namespace crv::ui
