/*
 * Reads, writes and reorganises registry keys and typed values on top of plat::Registry. TRegistry
 * keeps a root and a current path as plain text, TRegHelper adds renaming, cloning and moving, and
 * the WinReg functions build what they need anew for each call. The typed readers turn a store
 * failure into a fallback value and an optional message, whereas the writers let plat::EOSError
 * reach the caller. Shared by all threads are the registry mode, which picks the 32-bit or 64-bit
 * view, and the message handler and clock, which one mutex guards.
 */
#include "kiv/WinRegister.h"

#include "platform/Exceptions.h"

#include <QMutex>

#include <atomic>
#include <cmath>
#include <cstring>

namespace kiv {

namespace {

// Consulted whenever an access mask is built, so a change affects later calls but not a TRegistry
// that already holds its mask. 1 selects the 32-bit view, 2 the 64-bit view, and other values
// leave the mask alone.
std::atomic<int> gRegMode{0};

QMutex gHandlerLock;
std::function<void(const QString&)> gMessageHandler;
std::function<QDateTime()> gClock;

// A replacement clock runs while gHandlerLock is held. The mutex is not recursive, so the clock
// must not call SetClockForTesting, SetMessageHandler or anything that shows a message or reads a
// date, or it deadlocks.
QDateTime clockNow()
{
    QMutexLocker lock(&gHandlerLock);
    return gClock ? gClock() : QDateTime::currentDateTime();
}

const QString kCreateFailed = QStringLiteral("Could not create registry key. Acess Denied");
const QString kReadFailed = QStringLiteral("A READ error occured.");
const QString kDeleteMissing = QStringLiteral("Could not delete registry key because the key does not exist.");
const QString kDeleteFailed = QStringLiteral("Could not delete registry key. Acess Denied");
const QString kRenameFailed = QStringLiteral("Could not create rename key. Acess Denied or Key does not exist");
const QString kValueReadFailed = QStringLiteral("Error. Could not read from Windows Registry.");

void showMessage(bool emessage, const QString& text)
{
    if (!emessage)
        return;
    // The handler is copied under the lock and called after it is released, so it may itself use
    // the registry functions or replace the handler without deadlocking.
    std::function<void(const QString&)> handler;
    {
        QMutexLocker lock(&gHandlerLock);
        handler = gMessageHandler;
    }
    if (handler)
        handler(text);
}

// One value reader: `read` answers the value, or nullopt for one it cannot give (missing or
// of another kind, as each reader decides); a failure of the store counts as such too, and
// both show the read error when asked and give `fallback`.
template <typename T, typename Read>
T readValue(bool emessage, T fallback, Read read)
{
    // Only plat::EOSError is absorbed; other exceptions pass to the caller. The message is shown
    // outside the try block, so an exception thrown by the handler is not swallowed here.
    try {
        if (std::optional<T> value = read())
            return *value;
    } catch (const plat::EOSError&) {
    }
    showMessage(emessage, kValueReadFailed);
    return fallback;
}

// Passes the mask through the global mode and back into a view: KEY_READ in mode 1 gains
// KEY_WOW64_32KEY and so becomes rv32, while in mode 0 it stays rvDefault.
plat::RegView currentView(quint32 access)
{
    return ViewOfAccess(WinReg::GetAppropriateRegMode(access));
}

// A parent with or without its trailing separator gives the same result: "A" and "A\" joined with
// "B" are both "A\B". An empty name leaves a separator at the end, which fullPath trims off.
QString joinPath(const QString& parent, const QString& name)
{
    if (parent.isEmpty())
        return name;
    if (parent.endsWith(u'\\'))
        return parent + name;
    return parent + u'\\' + name;
}

// "\A\B\" becomes "A\B". A path made only of separators becomes empty, which the callers take as
// the root itself.
QString trimSeparators(QString path)
{
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    while (path.endsWith(u'\\'))
        path.chop(1);
    return path;
}

// OpenKey and the value writers accept only these five roots, so a handle of any other kind is
// refused before the store is asked.
bool isPredefinedRoot(plat::HKEY root)
{
    return root == plat::HKEY_CLASSES_ROOT || root == plat::HKEY_CURRENT_USER || root == plat::HKEY_LOCAL_MACHINE ||
           root == plat::HKEY_USERS || root == plat::HKEY_CURRENT_CONFIG;
}

// A key operation's registry object at the parent of KeyLocation. `opened` is false when the
// parent is missing; the root itself (an empty parent) always opens.
struct ParentKey {
    TRegHelper reg{WinReg::GetAppropriateRegMode(KEY_ALL_ACCESS)};
    QString lastItem;
    bool opened = false;

    // "Software\Foo\Bar" opens "Software\Foo" and leaves "Bar" as lastItem; a plain "Bar" opens
    // the root. A location ending in a separator has an empty lastItem, which keyExists refuses.
    // Without that test the empty name would resolve to the opened parent, and an operation such
    // as DeleteKey would hit the parent instead.
    ParentKey(const QString& KeyLocation, plat::HKEY hiveid, bool create, bool readOnly = false)
    {
        reg.SetRootKey(hiveid);
        lastItem = WinReg::GetLastItem(KeyLocation);
        const QString parent = WinReg::GetParentPath(KeyLocation);
        opened = readOnly ? reg.OpenKeyReadOnly(parent) : reg.OpenKey(parent, create);
    }
    // The last item exists as a subkey of an opened parent.
    bool keyExists() const { return opened && !lastItem.isEmpty() && reg.KeyExists(lastItem); }
};

// The raw value for a reader: nullopt when the key or the value is missing.
std::optional<plat::RegValue> readRaw(const QString& name, const QString& KeyLocation, plat::HKEY hiveid)
{
    return plat::Registry::ReadValue(hiveid, KeyLocation, name, currentView(KEY_READ));
}

// The 8 bytes of a binary value, or nullopt for any other value.
std::optional<QByteArray> readBinary8(const QString& name, const QString& KeyLocation, plat::HKEY hiveid)
{
    const std::optional<plat::RegValue> value = readRaw(name, KeyLocation, hiveid);
    // The length test keeps the eight-byte memcpy in readDouble and GetCurrencyValue inside the
    // data.
    if (!value || value->Type != plat::REG_BINARY || value->Data.size() != 8)
        return std::nullopt;
    return value->Data;
}

std::optional<double> readDouble(const QString& name, const QString& KeyLocation, plat::HKEY hiveid)
{
    const std::optional<QByteArray> bytes = readBinary8(name, KeyLocation, hiveid);
    if (!bytes)
        return std::nullopt;
    double value;
    std::memcpy(&value, bytes->constData(), 8);  // little-endian, as the system writes it
    return value;
}

std::optional<qint32> readInt(const QString& name, const QString& KeyLocation, plat::HKEY hiveid)
{
    const std::optional<plat::RegValue> value = readRaw(name, KeyLocation, hiveid);
    // Type and length must both fit before the four bytes are copied. They are taken as signed, so
    // a stored FFFFFFFF reads as -1.
    if (!value || value->Type != plat::REG_DWORD || value->Data.size() != 4)
        return std::nullopt;
    qint32 number;
    std::memcpy(&number, value->Data.constData(), 4);
    return number;
}

// The pointer must lead to eight readable bytes, here a double or a qint64. QByteArray makes its
// own copy, so the result may outlive the caller's local variable.
QByteArray bytesOf(const void* data)
{
    return QByteArray(static_cast<const char*>(data), 8);
}

// Every value writer ends here. An unknown root throws before anything is written, and nothing is
// caught, so a failed write always shows up as an exception at the caller.
void writeRaw(const QString& name, const QString& KeyLocation, plat::HKEY hiveid, quint32 type, const QByteArray& data)
{
    const plat::RegView view = currentView(KEY_WRITE);
    if (!isPredefinedRoot(hiveid))
        throw plat::EOSError(QStringLiteral("The registry root %1 does not exist.").arg(hiveid, 0, 16), 6);
    plat::Registry::WriteValue(hiveid, KeyLocation, name, plat::RegValue{type, data}, view);
}

void writeDouble(const QString& name, const QString& KeyLocation, plat::HKEY hiveid, double value)
{
    writeRaw(name, KeyLocation, hiveid, plat::REG_BINARY, bytesOf(&value));
}

QDateTime readDateTime(const QString& name, const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    // The fallback is an argument, so the clock is asked before the read, even when the value
    // turns out to be present. A stored number outside the range of DaysToDateTime also ends in
    // this fallback.
    return readValue<QDateTime>(emessage, clockNow(), [&]() -> std::optional<QDateTime> {
        if (const std::optional<double> days = readDouble(name, KeyLocation, hiveid))
            return DaysToDateTime(*days);
        return std::nullopt;
    });
}

// The key or value names of the key at KeyLocation's parent path; empty when it cannot be read.
std::unique_ptr<QStringList> readNames(const QString& KeyLocation, plat::HKEY hiveid, bool emessage,
                                       QStringList (TRegistry::*names)() const)
{
    // The result is never null. A missing key gives an empty list without a message; only a
    // failure of the store shows one.
    auto result = std::make_unique<QStringList>();
    try {
        TRegistry reg(WinReg::GetAppropriateRegMode(KEY_READ));
        reg.SetRootKey(hiveid);
        // Because the parent path is opened, the trailing separator matters: "A\B\" lists the
        // names in A\B, but "A\B" lists those in A.
        if (reg.OpenKeyReadOnly(WinReg::GetParentPath(KeyLocation)))
            *result = (reg.*names)();
    } catch (const plat::EOSError&) {
        showMessage(emessage, kReadFailed);
    }
    return result;
}

// Dates are stored as days counted from here, with the time of day as the fraction: 2000-01-01 is
// 36526, and noon on that day is 36526.5.
const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMsecsPerDay = 86400000;

}  // namespace

plat::RegView ViewOfAccess(quint32 access)
{
    // The 32-bit flag is tested first, so it wins when a mask carries both.
    if (access & KEY_WOW64_32KEY)
        return plat::rv32;
    if (access & KEY_WOW64_64KEY)
        return plat::rv64;
    return plat::rvDefault;
}

// Date and time are taken as they read, without a time zone conversion: 1 January 1900 06:00 is
// 2.25. DaysToDateTime builds a local time from the number, so a UTC value comes back with the
// same clock reading but as local time.
double DateTimeToDays(const QDateTime& value)
{
    const double day = double(kDayZero.daysTo(value.date()));
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(kMsecsPerDay);
    // Before day zero the fraction still counts forward into the day: -1.25 is 29 Dec 06:00.
    return day >= 0 ? day + fraction : day - fraction;
}

std::optional<QDateTime> DaysToDateTime(double days)
{
    constexpr double kFirst = -693593.0;  // 0001-01-01
    constexpr double kLast = 2958466.0;   // 10000-01-01
    // This test comes before the conversions below because NaN, an infinity or a huge number has
    // no valid qint64 or calendar date.
    if (!std::isfinite(days) || days < kFirst || days >= kLast)
        return std::nullopt;
    // Truncation goes towards zero and the fraction loses its sign, which mirrors DateTimeToDays:
    // 2.75 is 1 January 1900 18:00. Both 0.5 and -0.5 mean noon on day zero.
    const double whole = std::trunc(days);
    qint64 msecs = std::llround(std::fabs(days - whole) * double(kMsecsPerDay));
    QDate date = kDayZero.addDays(qint64(whole));
    // Rounding to milliseconds can fill the whole day: a fraction of 0.9999999999 gives 86400000,
    // which is no valid QTime. It becomes midnight of the next day instead.
    if (msecs >= kMsecsPerDay) {
        msecs -= kMsecsPerDay;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

// --- TRegistry ---

void TRegistry::SetRootKey(plat::HKEY root)
{
    // The current path belonged to the old root, so it is dropped; relative names start from the
    // new root.
    FRootKey = root;
    FCurrentPath.clear();
}

// A leading separator makes the name count from the root, otherwise it is relative to the current
// path. With "A" open, "B\" gives "A\B" and "\B" gives "B". An empty name gives the open key
// itself.
QString TRegistry::fullPath(const QString& name) const
{
    if (name.startsWith(u'\\'))
        return trimSeparators(name);
    return trimSeparators(joinPath(FCurrentPath, name));
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    if (!isPredefinedRoot(FRootKey))
        return false;
    const QString path = fullPath(key);
    const plat::RegView view = ViewOfAccess(FAccess);
    // An empty path is the root, which needs no lookup.
    const bool exists = path.isEmpty() || plat::Registry::KeyExists(FRootKey, path, view);
    if (!exists && !(canCreate && plat::Registry::CreateKey(FRootKey, path, view)))
        return false;
    // Opening only records the path; no system handle is held. It is set last, so a failed attempt
    // leaves the previously opened key current.
    FCurrentPath = path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    return OpenKey(key, false);
}

void TRegistry::CloseKey()
{
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const QString& name) const
{
    const QString path = fullPath(name);
    // The root does not count as a key here, although OpenKey accepts it.
    return !path.isEmpty() && plat::Registry::KeyExists(FRootKey, path, ViewOfAccess(FAccess));
}

bool TRegistry::DeleteKey(const QString& name) const
{
    const QString path = fullPath(name);
    // The test for an empty path keeps a whole root from being deleted. An empty name while a key
    // is open still means that key, so callers must check the name first, as ParentKey::keyExists
    // does.
    return !path.isEmpty() && plat::Registry::DeleteKey(FRootKey, path, ViewOfAccess(FAccess));
}

QStringList TRegistry::GetKeyNames() const
{
    return plat::Registry::KeyNames(FRootKey, FCurrentPath, ViewOfAccess(FAccess));
}

QStringList TRegistry::GetValueNames() const
{
    return plat::Registry::ValueNames(FRootKey, FCurrentPath, ViewOfAccess(FAccess));
}

// --- TRegHelper ---

bool TRegHelper::RenameKey(const QString& OldName, const QString& NewName)
{
    if (OldName.isEmpty() || NewName.isEmpty())
        return false;
    // The old name goes through fullPath, but the new one is placed directly under the current
    // path: with "A" open, "B" renamed to "C" becomes "A\C".
    return plat::Registry::RenameKey(FRootKey, fullPath(OldName), joinPath(FCurrentPath, NewName),
                                     ViewOfAccess(FAccess));
}

QString TRegHelper::CloneKey(const QString& KeyName)
{
    if (KeyName.isEmpty() || !KeyExists(KeyName))
        return {};
    // The first free number from 2 upwards is used: "Foo" becomes "Foo(2)", or "Foo(3)" if that is
    // taken. Gaps are filled, so with (2) and (4) present the copy is (3).
    int n = 2;
    while (KeyExists(KeyName + u'(' + QString::number(n) + u')'))
        ++n;
    const QString name = KeyName + u'(' + QString::number(n) + u')';
    // MoveKeyTo counts its target from the root, so the current path is put in front here. The
    // caller gets just the name, or an empty text when the copy fails.
    return MoveKeyTo(KeyName, joinPath(FCurrentPath, name), false) ? name : QString();
}

bool TRegHelper::MoveKeyTo(const QString& OldName, const QString& NewKeyPath, bool Delete)
{
    // The source is relative to the open key, the target always counts from the root.
    const QString source = fullPath(OldName);
    const QString target = trimSeparators(NewKeyPath);
    if (source.isEmpty() || target.isEmpty())
        return false;
    // Deleting a source that holds the copy would lose both.
    const QString sourceFolded = source.toCaseFolded();
    const QString targetFolded = target.toCaseFolded();
    // Both sides are case-folded because registry key names ignore case. The appended separator
    // limits the match to real subkeys: moving "A\B" to "A\BC" is allowed, to "a\b\C" it is
    // refused. A plain copy may go below its source.
    if (Delete && (targetFolded == sourceFolded || targetFolded.startsWith(sourceFolded + u'\\')))
        return false;
    // The store copies the tree as a whole (raw bytes, types and lengths of every value), so a
    // target below the source gets the tree as it was instead of copying itself endlessly.
    const plat::RegView view = ViewOfAccess(FAccess);
    if (!plat::Registry::CopyKey(FRootKey, source, target, view))
        return false;
    // The source is removed only after the copy has succeeded, so a failed copy leaves it
    // untouched.
    if (Delete)
        plat::Registry::DeleteKey(FRootKey, source, view);
    return true;
}

// --- WinReg ---

void WinReg::SetRegMode(int mode)
{
    gRegMode = mode;
}

int WinReg::RegMode()
{
    return gRegMode;
}

quint32 WinReg::GetAppropriateRegMode(quint32 mode)
{
    switch (gRegMode.load()) {
    case 1:
        return mode | KEY_WOW64_32KEY;
    case 2:
        return mode | KEY_WOW64_64KEY;
    default:
        return mode;
    }
}

// Together with GetParentPath this splits a location so that the two parts joined give it back:
// "A\B\C" is "A\B\" and "C". Without a separator the whole text is the last item and the parent is
// empty.
QString WinReg::GetLastItem(const QString& KeyLocation)
{
    const qsizetype slash = KeyLocation.lastIndexOf(u'\\');
    return slash < 0 ? KeyLocation : KeyLocation.mid(slash + 1);
}

QString WinReg::GetParentPath(const QString& KeyLocation)
{
    const qsizetype slash = KeyLocation.lastIndexOf(u'\\');
    return slash < 0 ? QString() : KeyLocation.left(slash + 1);
}

bool WinReg::CreateKey(const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    try {
        ParentKey key(KeyLocation, hiveid, true);
        // ParentKey has already created any missing parents. A location ending in a separator is
        // complete at that point, and a key that already exists counts as success.
        if (key.opened && (key.lastItem.isEmpty() || key.reg.KeyExists(key.lastItem) ||
                           key.reg.OpenKey(key.lastItem, true)))
            return true;
    } catch (const plat::EOSError&) {
    }
    showMessage(emessage, kCreateFailed);
    return false;
}

bool WinReg::KeyExists(const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    try {
        // A missing key or parent answers false silently; the message is kept for a failure of the
        // store.
        return ParentKey(KeyLocation, hiveid, false, true).keyExists();
    } catch (const plat::EOSError&) {
        showMessage(emessage, kReadFailed);
        return false;
    }
}

bool WinReg::DeleteKey(const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    try {
        ParentKey key(KeyLocation, hiveid, false);
        // A missing key is reported when asked for, yet the result is true, so callers cannot take
        // true as proof that something was deleted.
        if (!key.keyExists()) {
            showMessage(emessage, kDeleteMissing);
            return true;
        }
        if (key.reg.DeleteKey(key.lastItem))
            return true;
    } catch (const plat::EOSError&) {
    }
    showMessage(emessage, kDeleteFailed);
    return false;
}

bool WinReg::CloneKey(const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    try {
        ParentKey key(KeyLocation, hiveid, false);
        // A missing source returns false without a message; the message below stands for a copy
        // that was refused or failed.
        if (!key.keyExists())
            return false;
        if (!key.reg.CloneKey(key.lastItem).isEmpty())
            return true;
    } catch (const plat::EOSError&) {
    }
    showMessage(emessage, kRenameFailed);
    return false;
}

bool WinReg::RenameKey(const QString& RenameTo, const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    try {
        ParentKey key(KeyLocation, hiveid, false);
        if (!key.keyExists())
            return false;
        // RenameTo is only the new last item, not a path: the key stays under the same parent.
        if (key.reg.RenameKey(key.lastItem, RenameTo))
            return true;
    } catch (const plat::EOSError&) {
    }
    // The target name is taken (or empty): nothing was renamed.
    showMessage(emessage, kRenameFailed);
    return false;
}

bool WinReg::MoveKey(const QString& NewLocation, const QString& KeyLocation, plat::HKEY hiveid, bool emessage,
                     bool AlsoDelete)
{
    try {
        ParentKey key(KeyLocation, hiveid, false);
        if (!key.keyExists())
            return false;
        // NewLocation is a full path under the same root, not relative to the parent of
        // KeyLocation. Moving a key onto or below itself fails here and ends in the message.
        if (key.reg.MoveKeyTo(key.lastItem, NewLocation, AlsoDelete))
            return true;
    } catch (const plat::EOSError&) {
    }
    showMessage(emessage, kRenameFailed);
    return false;
}

bool WinReg::CopyKey(const QString& NewLocation, const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    return MoveKey(NewLocation, KeyLocation, hiveid, emessage, false);
}

std::unique_ptr<QStringList> WinReg::GetKeyNames(const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    return readNames(KeyLocation, hiveid, emessage, &TRegistry::GetKeyNames);
}

std::unique_ptr<QStringList> WinReg::GetValueNames(const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    return readNames(KeyLocation, hiveid, emessage, &TRegistry::GetValueNames);
}

bool WinReg::GetValueExists(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    // Unlike KeyExists, this throws for an unknown root or a missing key. A result of false
    // therefore means that the key is there but the value is not.
    const plat::RegView view = currentView(KEY_READ);
    if (!isPredefinedRoot(hiveid))
        throw plat::EOSError(QStringLiteral("The registry root %1 does not exist.").arg(hiveid, 0, 16), 6);
    // The key is opened read-only; one that is not there is the system's "file not found".
    if (!plat::Registry::KeyExists(hiveid, KeyLocation, view))
        throw plat::EOSError(QStringLiteral("The registry key \"%1\" cannot be opened: the system cannot find the file "
                                            "specified.")
                                 .arg(KeyLocation),
                             2);
    return plat::Registry::ValueExists(hiveid, KeyLocation, ItemName, view);
}

void WinReg::DeleteValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    const plat::RegView view = currentView(KEY_ALL_ACCESS);
    if (!isPredefinedRoot(hiveid))
        throw plat::EOSError(QStringLiteral("The registry root %1 does not exist.").arg(hiveid, 0, 16), 6);
    // The key is opened as a writer opens it, created when missing.
    plat::Registry::CreateKey(hiveid, KeyLocation, view);
    plat::Registry::DeleteValue(hiveid, KeyLocation, ItemName, view);
}

QString WinReg::GetStringValue(const QString& StringName, const QString& KeyLocation, plat::HKEY hiveid,
                               bool emessage)
{
    return readValue<QString>(emessage, {}, [&]() -> std::optional<QString> {
        const std::optional<plat::RegValue> value = readRaw(StringName, KeyLocation, hiveid);
        // A missing value counts as a successful read of an empty text, so no message appears. The
        // number, boolean and date readers treat a missing value as a read error.
        if (!value)
            return QString();
        if (value->Type == plat::REG_SZ || value->Type == plat::REG_EXPAND_SZ)
            return plat::Registry::DecodeString(value->Data);
        return std::nullopt;  // a value of another kind (a number, a list) is no text
    });
}

int WinReg::GetIntValue(const QString& IntName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    // A stored 0 and a failed read give the same result; GetValueType can tell them apart.
    return readValue<int>(emessage, 0, [&] { return readInt(IntName, KeyLocation, hiveid); });
}

bool WinReg::GetBooleanValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    return readValue<bool>(emessage, false, [&]() -> std::optional<bool> {
        // The condition tests whether a number was read, not its value, so a stored 0 is a proper
        // false without a message. Other numbers, such as 1 or -1, are true.
        if (const std::optional<qint32> value = readInt(ItemName, KeyLocation, hiveid))
            return *value != 0;
        return std::nullopt;
    });
}

double WinReg::GetFloatValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    // The store records only that these are eight binary bytes, not whether they hold a float, a
    // currency or a date. Each value must be read with the counterpart of its writer.
    return readValue<double>(emessage, 0, [&] { return readDouble(ItemName, KeyLocation, hiveid); });
}

double WinReg::GetCurrencyValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid,
                                bool emessage)
{
    return readValue<double>(emessage, 0, [&]() -> std::optional<double> {
        const std::optional<QByteArray> bytes = readBinary8(ItemName, KeyLocation, hiveid);
        if (!bytes)
            return std::nullopt;
        qint64 amount;
        std::memcpy(&amount, bytes->constData(), 8);
        // The amount is stored as a whole number of ten-thousandths: 125000 reads as 12.5.
        return double(amount) / 10000.0;
    });
}

QDateTime WinReg::GetDateTimeValue(const QString& StringName, const QString& KeyLocation, plat::HKEY hiveid,
                                   bool emessage)
{
    return readDateTime(StringName, KeyLocation, hiveid, emessage);
}

QDateTime WinReg::GetDateValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    // The time of day is not cut off: a value written by WriteDateTimeValue comes back with its
    // time.
    return readDateTime(ItemName, KeyLocation, hiveid, emessage);
}

QDateTime WinReg::GetTimeValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage)
{
    // A time written by WriteTime comes back dated 30 December 1899; callers take the time part.
    // The fallback carries the current date instead.
    return readDateTime(ItemName, KeyLocation, hiveid, emessage);
}

TRegDataType WinReg::GetValueType(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid,
                                  bool emessage)
{
    try {
        const std::optional<plat::RegValue> value = readRaw(ItemName, KeyLocation, hiveid);
        // A missing value and a type not listed below both give rdUnknown without a message.
        if (!value)
            return rdUnknown;
        switch (value->Type) {
        case plat::REG_SZ:
            return rdString;
        case plat::REG_EXPAND_SZ:
            return rdExpandString;
        case plat::REG_DWORD:
            return rdInteger;
        case plat::REG_BINARY:
            return rdBinary;
        default:
            return rdUnknown;
        }
    } catch (const plat::EOSError&) {
        showMessage(emessage, kValueReadFailed);
        return rdUnknown;
    }
}

QString WinReg::GetValueAsString(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid,
                                 bool emessage)
{
    QString result = QStringLiteral("Unknown");
    try {
        // The raw value is kept because GetValueType answers rdUnknown both for a missing value
        // and for an unsupported type. A DWORD of 42 gives "42", a missing value gives "", and
        // binary data stays "Unknown". The nested calls are told not to show messages, so a
        // failure of this first read is reported just once.
        const std::optional<plat::RegValue> value = readRaw(ItemName, KeyLocation, hiveid);
        switch (GetValueType(ItemName, KeyLocation, hiveid, false)) {
        case rdUnknown:
            // A missing value reads as the empty text; a kind that no reader knows stays unknown.
            if (!value)
                result = QString();
            break;
        case rdString:
        case rdExpandString:
            result = GetStringValue(ItemName, KeyLocation, hiveid, false);
            break;
        case rdInteger:
            result = QString::number(GetIntValue(ItemName, KeyLocation, hiveid, false));
            break;
        case rdBinary:
            break;
        }
    } catch (const plat::EOSError&) {
        showMessage(emessage, kValueReadFailed);
        return QStringLiteral("Unknown");
    }
    return result;
}

void WinReg::WriteStringValue(const QString& ItemName, const QString& KeyLocation, const QString& Text,
                              plat::HKEY hiveid, bool emessage)
{
    // The type is always REG_SZ, so GetValueType then answers rdString even if the text holds path
    // tokens.
    writeRaw(ItemName, KeyLocation, hiveid, plat::REG_SZ, plat::Registry::EncodeString(Text));
}

void WinReg::WriteIntValue(const QString& ItemName, const QString& KeyLocation, int Value, plat::HKEY hiveid,
                           bool emessage)
{
    // The qint32 copy fixes the length at the four bytes that readInt insists on.
    const qint32 number = Value;
    writeRaw(ItemName, KeyLocation, hiveid, plat::REG_DWORD, QByteArray(reinterpret_cast<const char*>(&number), 4));
}

void WinReg::WriteBooleanValue(const QString& ItemName, const QString& KeyLocation, bool Value, plat::HKEY hiveid,
                               bool emessage)
{
    WriteIntValue(ItemName, KeyLocation, Value ? 1 : 0, hiveid, emessage);
}

void WinReg::WriteFloatValue(const QString& ItemName, const QString& KeyLocation, double Value, plat::HKEY hiveid,
                             bool emessage)
{
    writeDouble(ItemName, KeyLocation, hiveid, Value);
}

void WinReg::WriteCurrency(const QString& ItemName, const QString& KeyLocation, double Value, plat::HKEY hiveid,
                           bool emessage)
{
    // Rounds to the nearest ten-thousandth, halves away from zero: 1.23456 becomes 12346 and reads
    // back as 1.2346. The scaled amount must fit into a qint64.
    const qint64 amount = std::llround(Value * 10000.0);
    writeRaw(ItemName, KeyLocation, hiveid, plat::REG_BINARY, bytesOf(&amount));
}

void WinReg::WriteDateTimeValue(const QString& ItemName, const QString& KeyLocation, const QDateTime& TimeDateValue,
                                plat::HKEY hiveid, bool emessage)
{
    writeDouble(ItemName, KeyLocation, hiveid, DateTimeToDays(TimeDateValue));
}

void WinReg::WriteDate(const QString& ItemName, const QString& KeyLocation, const QDate& Value, plat::HKEY hiveid,
                       bool emessage)
{
    // Midnight adds no fraction, so the stored number is whole.
    writeDouble(ItemName, KeyLocation, hiveid, DateTimeToDays(QDateTime(Value, QTime(0, 0))));
}

void WinReg::WriteTime(const QString& ItemName, const QString& KeyLocation, const QTime& Value, plat::HKEY hiveid,
                       bool emessage)
{
    // Using day zero leaves only the fraction: 18:00 is stored as 0.75.
    writeDouble(ItemName, KeyLocation, hiveid, DateTimeToDays(QDateTime(kDayZero, Value)));
}

void WinReg::WriteValue(const QString& ItemName, const QString& KeyLocation, const QString& Value, plat::HKEY hiveid,
                        bool emessage)
{
    WriteStringValue(ItemName, KeyLocation, Value, hiveid, emessage);
}

void WinReg::WriteValue(const QString& ItemName, const QString& KeyLocation, const char* Value, plat::HKEY hiveid,
                        bool emessage)
{
    // This overload must exist: without it a string literal would pick the bool overload, since
    // C++ prefers the built-in pointer-to-bool conversion to one through the QString class.
    WriteStringValue(ItemName, KeyLocation, QString::fromUtf8(Value), hiveid, emessage);
}

void WinReg::WriteValue(const QString& ItemName, const QString& KeyLocation, int Value, plat::HKEY hiveid,
                        bool emessage)
{
    // The argument's C++ type decides the stored kind. Passing 5 writes a DWORD, which
    // GetFloatValue rejects and answers with 0; passing 5.0 writes the binary form it can read.
    WriteIntValue(ItemName, KeyLocation, Value, hiveid, emessage);
}

void WinReg::WriteValue(const QString& ItemName, const QString& KeyLocation, bool Value, plat::HKEY hiveid,
                        bool emessage)
{
    // Stored as a DWORD of 1 or 0, so GetIntValue can read it too.
    WriteBooleanValue(ItemName, KeyLocation, Value, hiveid, emessage);
}

void WinReg::WriteValue(const QString& ItemName, const QString& KeyLocation, double Value, plat::HKEY hiveid,
                        bool emessage)
{
    WriteFloatValue(ItemName, KeyLocation, Value, hiveid, emessage);
}

void WinReg::WriteValue(const QString& ItemName, const QString& KeyLocation, const QDateTime& Value,
                        plat::HKEY hiveid, bool emessage)
{
    WriteDateTimeValue(ItemName, KeyLocation, Value, hiveid, emessage);
}

void WinReg::WriteValue(const QString& ItemName, const QString& KeyLocation, const QDate& Value, plat::HKEY hiveid,
                        bool emessage)
{
    WriteDate(ItemName, KeyLocation, Value, hiveid, emessage);
}

void WinReg::WriteValue(const QString& ItemName, const QString& KeyLocation, const QTime& Value, plat::HKEY hiveid,
                        bool emessage)
{
    WriteTime(ItemName, KeyLocation, Value, hiveid, emessage);
}

void WinReg::SetMessageHandler(std::function<void(const QString&)> handler)
{
    QMutexLocker lock(&gHandlerLock);
    // An empty function turns messages off. Another thread may have copied the old handler just
    // before and still call it after this returns, so whatever the old handler uses must stay
    // alive a little longer.
    gMessageHandler = std::move(handler);
}

void WinReg::SetClockForTesting(std::function<QDateTime()> clock)
{
    QMutexLocker lock(&gHandlerLock);
    // An empty function brings back the system time. clockNow calls the clock under this same
    // lock, so the old clock is no longer running once this returns.
    gClock = std::move(clock);
}

}  // namespace kiv
