#pragma once

// The kit's registry wrapper. WinReg is stateless apart from the process-wide view setting
// (SetRegMode): every call opens the key it needs, does one job and turns failures into a
// default result and, when `emessage` is set, a message for the program's handler (it shows
// no window itself). TRegHelper adds the key operations a registry object lacks: rename, clone
// and recursive copy or move.
//
// A key is named by its root (`hiveid`) and a path below it with '\' between names and no
// root prefix. The parent path keeps its trailing '\' (A\B\C gives A\B\); the last item is
// the text after the last '\' (empty when the path ends with one). When the parent cannot be
// opened the key counts as missing: nothing is ever looked up or changed directly under the
// root in its place.

#include "platform/Registry.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>

namespace kiv {

// Access rights of the system's registry, which the view setting extends.
constexpr quint32 KEY_READ = 0x20019;
constexpr quint32 KEY_WRITE = 0x20006;
constexpr quint32 KEY_ALL_ACCESS = 0xF003F;
constexpr quint32 KEY_WOW64_64KEY = 0x0100;
constexpr quint32 KEY_WOW64_32KEY = 0x0200;

enum TRegDataType : quint8 { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// The registry view that a set of access rights names (rvDefault without a view flag).
plat::RegView ViewOfAccess(quint32 access);

// A registry object: a root, access rights (which carry the view) and a current key.
// Names given to its operations are relative to the current key.
class TRegistry {
public:
    explicit TRegistry(quint32 access = KEY_ALL_ACCESS) : FAccess(access) {}

    plat::HKEY RootKey() const { return FRootKey; }
    void SetRootKey(plat::HKEY root);
    quint32 Access() const { return FAccess; }
    // The current key's path, without a trailing '\' ("" for the root).
    QString CurrentPath() const { return FCurrentPath; }

    // Makes `key` (relative to the current key; absolute when it starts with '\') the
    // current key; creates it with its parents when `canCreate`. False when it is missing
    // and may not be created.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();

    bool KeyExists(const QString& name) const;
    bool DeleteKey(const QString& name) const;
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

protected:
    QString fullPath(const QString& name) const;

    plat::HKEY FRootKey = plat::HKEY_CURRENT_USER;
    quint32 FAccess;
    QString FCurrentPath;
};

class TRegHelper : public TRegistry {
public:
    using TRegistry::TRegistry;

    // Moves the key OldName to the sibling NewName, with everything below it; false when
    // OldName is missing or NewName exists.
    bool RenameKey(const QString& OldName, const QString& NewName);
    // Copies KeyName to the first free KeyName(N), N >= 2, keeping the source; the new name,
    // empty when KeyName is missing.
    QString CloneKey(const QString& KeyName);
    // Copies the key OldName with its whole tree (raw bytes and types of every value) to the
    // full path NewKeyPath below the same root, merging into what is there; deletes the
    // source afterwards when `Delete`. False when the source is missing, or when deleting it
    // would delete the copy too (a target at or below the source).
    bool MoveKeyTo(const QString& OldName, const QString& NewKeyPath, bool Delete);
};

class WinReg {
public:
    // Informational texts only; every operation is a class operation.
    QString Author = QStringLiteral("KivraSoftware");
    QString Description = QStringLiteral("Registry access with a default result for every failure");

    static void SetRegMode(int mode);
    static int RegMode();
    static quint32 GetAppropriateRegMode(quint32 mode);

    static bool CreateKey(const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    static bool KeyExists(const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    static bool DeleteKey(const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    static bool CloneKey(const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    static bool RenameKey(const QString& RenameTo, const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    static bool MoveKey(const QString& NewLocation, const QString& KeyLocation, plat::HKEY hiveid, bool emessage,
                        bool AlsoDelete);
    static bool CopyKey(const QString& NewLocation, const QString& KeyLocation, plat::HKEY hiveid, bool emessage);

    // New lists owned by the caller: the subkeys (values) of the parent path; a path ending
    // in '\' lists that key itself.
    static std::unique_ptr<QStringList> GetKeyNames(const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    static std::unique_ptr<QStringList> GetValueNames(const QString& KeyLocation, plat::HKEY hiveid, bool emessage);

    // These two let the store's errors (plat::EOSError) reach the caller; GetValueExists raises
    // one (code 2) also for a key that does not exist.
    static bool GetValueExists(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    static void DeleteValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage);

    static QString GetStringValue(const QString& StringName, const QString& KeyLocation, plat::HKEY hiveid,
                                  bool emessage);
    static int GetIntValue(const QString& IntName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    static bool GetBooleanValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    static double GetFloatValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    // The amount (stored as amount x 10000 in 8 bytes).
    static double GetCurrencyValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid,
                                   bool emessage);
    static QDateTime GetDateTimeValue(const QString& StringName, const QString& KeyLocation, plat::HKEY hiveid,
                                      bool emessage);
    static QDateTime GetDateValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    static QDateTime GetTimeValue(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid, bool emessage);
    static TRegDataType GetValueType(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid,
                                     bool emessage);
    static QString GetValueAsString(const QString& ItemName, const QString& KeyLocation, plat::HKEY hiveid,
                                    bool emessage);

    // The writers create the key with its parents and raise the store's errors.
    static void WriteStringValue(const QString& ItemName, const QString& KeyLocation, const QString& Text,
                                 plat::HKEY hiveid, bool emessage);
    static void WriteIntValue(const QString& ItemName, const QString& KeyLocation, int Value, plat::HKEY hiveid,
                              bool emessage);
    static void WriteBooleanValue(const QString& ItemName, const QString& KeyLocation, bool Value, plat::HKEY hiveid,
                                  bool emessage);
    static void WriteFloatValue(const QString& ItemName, const QString& KeyLocation, double Value, plat::HKEY hiveid,
                                bool emessage);
    static void WriteCurrency(const QString& ItemName, const QString& KeyLocation, double Value, plat::HKEY hiveid,
                              bool emessage);
    static void WriteDateTimeValue(const QString& ItemName, const QString& KeyLocation, const QDateTime& TimeDateValue,
                                   plat::HKEY hiveid, bool emessage);
    static void WriteDate(const QString& ItemName, const QString& KeyLocation, const QDate& Value, plat::HKEY hiveid,
                          bool emessage);
    static void WriteTime(const QString& ItemName, const QString& KeyLocation, const QTime& Value, plat::HKEY hiveid,
                          bool emessage);

    static void WriteValue(const QString& ItemName, const QString& KeyLocation, const QString& Value,
                           plat::HKEY hiveid, bool emessage);
    static void WriteValue(const QString& ItemName, const QString& KeyLocation, const char* Value, plat::HKEY hiveid,
                           bool emessage);
    static void WriteValue(const QString& ItemName, const QString& KeyLocation, int Value, plat::HKEY hiveid,
                           bool emessage);
    static void WriteValue(const QString& ItemName, const QString& KeyLocation, bool Value, plat::HKEY hiveid,
                           bool emessage);
    static void WriteValue(const QString& ItemName, const QString& KeyLocation, double Value, plat::HKEY hiveid,
                           bool emessage);
    static void WriteValue(const QString& ItemName, const QString& KeyLocation, const QDateTime& Value,
                           plat::HKEY hiveid, bool emessage);
    static void WriteValue(const QString& ItemName, const QString& KeyLocation, const QDate& Value, plat::HKEY hiveid,
                           bool emessage);
    static void WriteValue(const QString& ItemName, const QString& KeyLocation, const QTime& Value, plat::HKEY hiveid,
                           bool emessage);

    // Parts of a key path.
    static QString GetLastItem(const QString& KeyLocation);
    static QString GetParentPath(const QString& KeyLocation);

    // Where the messages asked for with `emessage` go: the program shows them at its boundary
    // (a plain message box); without a handler they are dropped. Called on the thread of the
    // registry call.
    static void SetMessageHandler(std::function<void(const QString&)> handler);
    // The clock the date and time readers fall back to; tests may fix it (an empty function
    // restores the system clock).
    static void SetClockForTesting(std::function<QDateTime()> clock);
};

// Days since 1899-12-30 with the time of day as the fraction, as the registry's date-time
// values hold them; and back (nullopt for a value outside the years 1 to 9999 or not a number).
double DateTimeToDays(const QDateTime& value);
std::optional<QDateTime> DaysToDateTime(double days);

}  // namespace kiv
