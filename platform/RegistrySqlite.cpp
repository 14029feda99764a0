// The registry store off Windows: one SQLite database per root. Keys form a tree in the table
// `keys` (the root itself is the implicit id 0); values hang off a key in `key_values`. Names
// are found through their case-folded form and keep the case they were written with.
//
// Each thread keeps its own open connections (an sqlite3 connection must not be shared
// between threads), keyed by the database's full path because the store folder is read from
// the environment on every call. A connection whose file was deleted or replaced since it was
// opened is dropped, so a store removed behind our back is never written into a dead file.

#include "platform/RegistryStore.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <list>
#include <map>
#include <memory>

namespace plat::Registry {

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kSchemaRetryMs = 10;
constexpr std::size_t kConnectionsPerThread = 8;

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS keys ("
    " id INTEGER PRIMARY KEY,"
    " parent INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " name_folded TEXT NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS keys_by_name ON keys (parent, name_folded)",
    "CREATE TABLE IF NOT EXISTS key_values ("
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " name_folded TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS values_by_name ON key_values (key, name_folded)",
    "PRAGMA user_version = 1",
};

const char kFindKey[] = "SELECT id FROM keys WHERE parent = ?1 AND name_folded = ?2";
const char kInsertKey[] = "INSERT INTO keys (parent, name, name_folded) VALUES (?1, ?2, ?3)";
const char kMoveKey[] = "UPDATE keys SET parent = ?2, name = ?3, name_folded = ?4 WHERE id = ?1";
const char kListKeys[] = "SELECT name FROM keys WHERE parent = ?1 ORDER BY id";
const char kListValues[] = "SELECT name FROM key_values WHERE key = ?1 ORDER BY rowid";
const char kReadValue[] = "SELECT type, data FROM key_values WHERE key = ?1 AND name_folded = ?2";
const char kReadValues[] = "SELECT name, type, data FROM key_values WHERE key = ?1 ORDER BY rowid";
// A value written again keeps its place in the listing and the case it was first written with.
const char kWriteValue[] =
    "INSERT INTO key_values (key, name, name_folded, type, data) VALUES (?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT (key, name_folded) DO UPDATE SET type = excluded.type, data = excluded.data";
const char kDeleteValue[] = "DELETE FROM key_values WHERE key = ?1 AND name_folded = ?2";
const char kSubtree[] =
    "WITH RECURSIVE tree (id, parent, name, depth) AS ("
    " SELECT id, parent, name, 0 FROM keys WHERE parent = ?1"
    " UNION ALL"
    " SELECT keys.id, keys.parent, keys.name, tree.depth + 1 FROM keys JOIN tree ON keys.parent = tree.id)"
    " SELECT id, parent, name FROM tree ORDER BY depth, id";
const char kDeleteTreeValues[] =
    "WITH RECURSIVE tree (id) AS (SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
    " DELETE FROM key_values WHERE key IN tree";
const char kDeleteTreeKeys[] =
    "WITH RECURSIVE tree (id) AS (SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
    " DELETE FROM keys WHERE id IN tree";

constexpr qint64 kRootId = 0;

QString fold(const QString& name)
{
    return name.toCaseFolded();
}

QString rootName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    case HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    default:
        return {};
    }
}

// The key names of a path as the view sees it: separators at either end or doubled are
// ignored, and the 32-bit view of HKEY_LOCAL_MACHINE\SOFTWARE is its WOW6432Node subkey.
QStringList keyPath(HKEY root, const QString& path, RegView view)
{
    QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    if (root == HKEY_LOCAL_MACHINE && view == rv32 && !parts.isEmpty() && fold(parts[0]) == u"software") {
        static const QString node = QStringLiteral("WOW6432Node");
        if (parts.size() < 2 || fold(parts[1]) != fold(node))
            parts.insert(1, node);
    }
    return parts;
}

// One open database with its prepared statements.
class Connection {
public:
    Connection(sqlite3* db, QString path, bool readOnly) : db_(db), path_(std::move(path)), readOnly_(readOnly) {}
    ~Connection()
    {
        for (auto& [sql, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close_v2(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }
    const QString& path() const { return path_; }
    bool readOnly() const { return readOnly_; }
    bool hasSchema = false;

    [[noreturn]] void fail(const char* doing) const { fail(doing, sqlite3_extended_errcode(db_)); }
    [[noreturn]] void fail(const char* doing, int code) const
    {
        throw EOSError(QStringLiteral("The registry store \"%1\" could not be %2: %3")
                           .arg(QDir::toNativeSeparators(path_), QLatin1String(doing),
                                QString::fromUtf8(sqlite3_errmsg(db_))),
                       code);
    }

    void exec(const char* sql, const char* doing)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(doing);
    }

    sqlite3_stmt* prepare(const char* sql)
    {
        auto found = statements_.find(sql);
        if (found != statements_.end())
            return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            fail("read");
        statements_.emplace(sql, statement);
        return statement;
    }

    // True when the file was deleted, renamed or replaced since this connection opened it.
    bool fileHasMoved()
    {
        int moved = 0;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
            return true;
        return moved != 0;
    }

private:
    sqlite3* db_;
    QString path_;
    bool readOnly_;
    std::map<const char*, sqlite3_stmt*> statements_;
};

// A prepared statement in use: bound, stepped, and reset when it goes out of scope so the
// cached statement holds no lock.
class Query {
public:
    Query(Connection& connection, const char* sql) : connection_(connection), statement_(connection.prepare(sql)) {}
    ~Query()
    {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, qint64 value)
    {
        check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Query& bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        check(sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Query& bind(int index, const QByteArray& blob)
    {
        // A zero-length blob, not NULL, for an empty value.
        check(sqlite3_bind_blob(statement_, index, blob.isEmpty() ? "" : blob.constData(), int(blob.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }

    // True while there is a row.
    bool next()
    {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW)
            return true;
        if (result == SQLITE_DONE)
            return false;
        connection_.fail("used", result);
    }
    void run()
    {
        while (next()) {
        }
    }

    qint64 integer(int column) const { return sqlite3_column_int64(statement_, column); }
    QString text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(statement_, column));
    }
    QByteArray blob(int column) const
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return QByteArray(data, sqlite3_column_bytes(statement_, column));
    }

private:
    void check(int result)
    {
        if (result != SQLITE_OK)
            connection_.fail("used", result);
    }

    Connection& connection_;
    sqlite3_stmt* statement_;
};

// One operation's transaction; rolled back unless committed.
class Transaction {
public:
    Transaction(Connection& connection, bool write) : connection_(connection)
    {
        connection_.exec(write ? "BEGIN IMMEDIATE" : "BEGIN", write ? "locked for writing" : "read");
    }
    ~Transaction()
    {
        if (!done_)
            sqlite3_exec(connection_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        connection_.exec("COMMIT", "written");
        done_ = true;
    }

private:
    Connection& connection_;
    bool done_ = false;
};

enum OpenMode : quint8 {
    omRead,      // reads: opened read-only, so a store that may not be written can still be read;
                 // a missing store reads as empty
    omExisting,  // deletes, renames: a missing store means there is nothing to do
    omCreate,    // writes: the folder, the database and its tables are made when missing
};

bool schemaPresent(Connection& connection)
{
    Query query(connection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'key_values'");
    return query.next();
}

void createSchema(Connection& connection)
{
    // WAL lets readers go on while another process writes. Changing the journal mode does not
    // wait on the busy handler when another process is creating the same store at this moment,
    // so it waits here, as long as the busy timeout.
    for (int waited = 0;; waited += kSchemaRetryMs) {
        const int result = sqlite3_exec(connection.db(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (result == SQLITE_OK)
            break;
        const int primary = result & 0xFF;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || waited >= kBusyTimeoutMs)
            connection.fail("prepared", result);
        sqlite3_sleep(kSchemaRetryMs);
    }
    Transaction transaction(connection, true);
    for (const char* statement : kSchema)
        connection.exec(statement, "prepared");
    transaction.commit();
    connection.hasSchema = true;
}

// `asStored`: read the file as it stands, without the journal's shared index beside it (for a
// store whose folder may not be written, where that index cannot be made).
std::unique_ptr<Connection> openDatabase(const QString& path, OpenMode mode, bool asStored = false)
{
    int flags = (mode == omRead ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX |
                (mode == omCreate ? SQLITE_OPEN_CREATE : 0);
    QByteArray name = QFile::encodeName(path);
    if (asStored) {
        flags |= SQLITE_OPEN_URI;
        name = "file:" + QUrl::toPercentEncoding(name, "/") + "?immutable=1";
    }
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    auto connection = std::make_unique<Connection>(db, path, mode == omRead);
    if (result != SQLITE_OK) {
        if (mode != omCreate && !QFileInfo::exists(path))
            return nullptr;
        connection->fail("opened", result);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    connection->hasSchema = schemaPresent(*connection);
    return connection;
}

// The connections of this thread, most recently used first.
class ConnectionCache {
public:
    Connection* find(const QString& path, bool readOnly)
    {
        for (auto it = connections_.begin(); it != connections_.end(); ++it) {
            if ((*it)->path() != path || (*it)->readOnly() != readOnly)
                continue;
            if ((*it)->fileHasMoved()) {
                connections_.erase(it);
                return nullptr;
            }
            connections_.splice(connections_.begin(), connections_, it);
            return connections_.front().get();
        }
        return nullptr;
    }
    Connection* add(std::unique_ptr<Connection> connection)
    {
        connections_.push_front(std::move(connection));
        if (connections_.size() > kConnectionsPerThread)
            connections_.pop_back();
        return connections_.front().get();
    }

private:
    std::list<std::unique_ptr<Connection>> connections_;
};

thread_local ConnectionCache connectionCache;

// The store of a root, or null when it does not exist (omRead, omExisting) or the root is unknown.
Connection* openStore(HKEY root, OpenMode mode)
{
    const QString name = rootName(root);
    if (name.isEmpty()) {
        if (mode == omCreate)
            throw EOSError(QStringLiteral("Unknown registry root 0x%1").arg(root, 8, 16, QLatin1Char('0')));
        return nullptr;
    }
    const QString folder = StoreFolder();
    const QString path = folder + name + QStringLiteral(".sqlite");

    Connection* connection = connectionCache.find(path, mode == omRead);
    if (!connection) {
        if (mode == omCreate) {
            try {
                ForceDirectories(folder);
            } catch (const EInOutError& error) {
                throw EOSError(QStringLiteral("The registry store could not be created: %1").arg(error.Message()));
            }
        }
        std::unique_ptr<Connection> opened;
        try {
            opened = openDatabase(path, mode);
        } catch (const EOSError& error) {
            // Reading must not need the right to write: a store in a folder that may not be
            // written (where a write could not happen meanwhile either) is read as it stands.
            const int primary = error.ErrorCode() & 0xFF;
            if (mode != omRead || (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN))
                throw;
            opened = openDatabase(path, mode, true);
        }
        if (!opened)
            return nullptr;
        connection = connectionCache.add(std::move(opened));
    }
    if (!connection->hasSchema) {
        if (mode != omCreate)
            connection->hasSchema = schemaPresent(*connection);
        if (!connection->hasSchema) {
            if (mode != omCreate)
                return nullptr;  // a file without our tables holds no keys yet
            createSchema(*connection);
        }
    }
    return connection;
}

std::optional<qint64> findChild(Connection& connection, qint64 parent, const QString& name)
{
    Query query(connection, kFindKey);
    query.bind(1, parent).bind(2, fold(name));
    if (query.next())
        return query.integer(0);
    return std::nullopt;
}

std::optional<qint64> findKey(Connection& connection, const QStringList& parts)
{
    qint64 id = kRootId;
    for (const QString& part : parts) {
        const std::optional<qint64> child = findChild(connection, id, part);
        if (!child)
            return std::nullopt;
        id = *child;
    }
    return id;
}

qint64 insertKey(Connection& connection, qint64 parent, const QString& name)
{
    Query(connection, kInsertKey).bind(1, parent).bind(2, name).bind(3, fold(name)).run();
    return sqlite3_last_insert_rowid(connection.db());
}

qint64 createKey(Connection& connection, const QStringList& parts)
{
    qint64 id = kRootId;
    for (const QString& part : parts) {
        const std::optional<qint64> child = findChild(connection, id, part);
        id = child ? *child : insertKey(connection, id, part);
    }
    return id;
}

void writeValue(Connection& connection, qint64 key, const QString& name, quint32 type, const QByteArray& data)
{
    Query(connection, kWriteValue).bind(1, key).bind(2, name).bind(3, fold(name)).bind(4, qint64(type)).bind(5, data).run();
}

QStringList listNames(HKEY root, const QString& path, RegView view, const char* sql)
{
    Connection* connection = openStore(root, omRead);
    if (!connection)
        return {};
    Transaction transaction(*connection, false);
    QStringList names;
    if (const std::optional<qint64> key = findKey(*connection, keyPath(root, path, view))) {
        Query query(*connection, sql);
        query.bind(1, *key);
        while (query.next())
            names.append(query.text(0));
    }
    transaction.commit();
    return names;
}

class SqliteStore final : public RegistryStore {
public:
    bool KeyExists(HKEY root, const QString& path, RegView view) override;
    bool CreateKey(HKEY root, const QString& path, RegView view) override;
    bool DeleteKey(HKEY root, const QString& path, RegView view) override;
    bool RenameKey(HKEY root, const QString& path, const QString& newPath, RegView view) override;
    bool CopyKey(HKEY root, const QString& path, const QString& newPath, RegView view) override;
    QStringList KeyNames(HKEY root, const QString& path, RegView view) override;
    QStringList ValueNames(HKEY root, const QString& path, RegView view) override;
    std::optional<RegValue> ReadValue(HKEY root, const QString& path, const QString& name, RegView view) override;
    void WriteValue(HKEY root, const QString& path, const QString& name, const RegValue& value, RegView view) override;
    bool DeleteValue(HKEY root, const QString& path, const QString& name, RegView view) override;
};

}  // namespace

bool SqliteStore::KeyExists(HKEY root, const QString& path, RegView view)
{
    const QStringList parts = keyPath(root, path, view);
    if (parts.isEmpty())
        return !rootName(root).isEmpty();  // a root always exists, stored or not
    Connection* connection = openStore(root, omRead);
    if (!connection)
        return false;
    Transaction transaction(*connection, false);
    const bool exists = findKey(*connection, parts).has_value();
    transaction.commit();
    return exists;
}

bool SqliteStore::CreateKey(HKEY root, const QString& path, RegView view)
{
    if (rootName(root).isEmpty())
        return false;
    Connection* connection = openStore(root, omCreate);
    Transaction transaction(*connection, true);
    createKey(*connection, keyPath(root, path, view));
    transaction.commit();
    return true;
}

bool SqliteStore::DeleteKey(HKEY root, const QString& path, RegView view)
{
    const QStringList parts = keyPath(root, path, view);
    if (parts.isEmpty())
        return false;  // a root is never deleted
    Connection* connection = openStore(root, omExisting);
    if (!connection)
        return false;
    Transaction transaction(*connection, true);
    const std::optional<qint64> key = findKey(*connection, parts);
    if (!key)
        return false;
    Query(*connection, kDeleteTreeValues).bind(1, *key).run();
    Query(*connection, kDeleteTreeKeys).bind(1, *key).run();
    transaction.commit();
    return true;
}

bool SqliteStore::RenameKey(HKEY root, const QString& path, const QString& newPath, RegView view)
{
    const QStringList source = keyPath(root, path, view);
    QStringList target = keyPath(root, newPath, view);
    if (source.isEmpty() || target.isEmpty())
        return false;
    Connection* connection = openStore(root, omExisting);
    if (!connection)
        return false;
    Transaction transaction(*connection, true);
    const std::optional<qint64> key = findKey(*connection, source);
    if (!key)
        return false;

    const QString newName = target.takeLast();
    // A key cannot move below itself.
    qint64 parent = kRootId;
    for (const QString& part : target) {
        const std::optional<qint64> child = findChild(*connection, parent, part);
        if (!child)
            break;
        if (*child == *key)
            return false;
        parent = *child;
    }
    parent = createKey(*connection, target);
    // The target may only exist as the key itself, which then changes the case of its name.
    if (const std::optional<qint64> existing = findChild(*connection, parent, newName); existing && *existing != *key)
        return false;
    Query(*connection, kMoveKey).bind(1, *key).bind(2, parent).bind(3, newName).bind(4, fold(newName)).run();
    transaction.commit();
    return true;
}

bool SqliteStore::CopyKey(HKEY root, const QString& path, const QString& newPath, RegView view)
{
    Connection* connection = openStore(root, omExisting);
    if (!connection)
        return false;
    Transaction transaction(*connection, true);
    const std::optional<qint64> source = findKey(*connection, keyPath(root, path, view));
    if (!source)
        return false;

    // Everything is read before anything is written, so a copy into the source's own subtree
    // copies the tree as it was and ends.
    struct KeyRow {
        qint64 id;
        qint64 parent;
        QString name;
    };
    struct ValueRow {
        QString name;
        quint32 type;
        QByteArray data;
    };
    QList<KeyRow> keys;
    {
        Query query(*connection, kSubtree);
        query.bind(1, *source);
        while (query.next())
            keys.append({query.integer(0), query.integer(1), query.text(2)});
    }
    std::map<qint64, QList<ValueRow>> values;
    const auto readValues = [&](qint64 id) {
        Query query(*connection, kReadValues);
        query.bind(1, id);
        QList<ValueRow>& rows = values[id];
        while (query.next())
            rows.append({query.text(0), quint32(query.integer(1)), query.blob(2)});
    };
    readValues(*source);
    for (const KeyRow& row : keys)
        readValues(row.id);

    std::map<qint64, qint64> copied;  // source id -> target id
    copied[*source] = createKey(*connection, keyPath(root, newPath, view));
    for (const KeyRow& row : keys) {
        const qint64 parent = copied.at(row.parent);
        const std::optional<qint64> existing = findChild(*connection, parent, row.name);
        copied[row.id] = existing ? *existing : insertKey(*connection, parent, row.name);
    }
    for (const auto& [id, rows] : values) {
        for (const ValueRow& value : rows)
            writeValue(*connection, copied.at(id), value.name, value.type, value.data);
    }
    transaction.commit();
    return true;
}

QStringList SqliteStore::KeyNames(HKEY root, const QString& path, RegView view)
{
    return listNames(root, path, view, kListKeys);
}

QStringList SqliteStore::ValueNames(HKEY root, const QString& path, RegView view)
{
    return listNames(root, path, view, kListValues);
}

std::optional<RegValue> SqliteStore::ReadValue(HKEY root, const QString& path, const QString& name, RegView view)
{
    Connection* connection = openStore(root, omRead);
    if (!connection)
        return std::nullopt;
    Transaction transaction(*connection, false);
    std::optional<RegValue> value;
    if (const std::optional<qint64> key = findKey(*connection, keyPath(root, path, view))) {
        Query query(*connection, kReadValue);
        query.bind(1, *key).bind(2, fold(name));
        if (query.next())
            value = RegValue{quint32(query.integer(0)), query.blob(1)};
    }
    transaction.commit();
    return value;
}

void SqliteStore::WriteValue(HKEY root, const QString& path, const QString& name, const RegValue& value, RegView view)
{
    Connection* connection = openStore(root, omCreate);
    Transaction transaction(*connection, true);
    const qint64 key = createKey(*connection, keyPath(root, path, view));
    writeValue(*connection, key, name, value.Type, value.Data);
    transaction.commit();
}

bool SqliteStore::DeleteValue(HKEY root, const QString& path, const QString& name, RegView view)
{
    Connection* connection = openStore(root, omExisting);
    if (!connection)
        return false;
    Transaction transaction(*connection, true);
    const std::optional<qint64> key = findKey(*connection, keyPath(root, path, view));
    if (!key)
        return false;
    Query(*connection, kDeleteValue).bind(1, *key).bind(2, fold(name)).run();
    const bool deleted = sqlite3_changes(connection->db()) > 0;
    transaction.commit();
    return deleted;
}

RegistryStore& SystemStore()
{
    static SqliteStore store;
    return store;
}

}  // namespace plat::Registry
