#pragma once

// The registry: keys below predefined roots, typed values, listing, create, delete with the
// subtree, rename and copy, and the 32-bit and 64-bit views. On Windows it is the system
// registry; elsewhere an SQLite store of our own, one database per root in
// $XDG_DATA_HOME/KivraSoftware/Registry/ (or $KIV_REGISTRY_DIR). Key and value names compare
// without regard to letter case and keep the case they were written with. Every operation
// is one transaction; processes sharing the store wait for each other. A missing store
// reads as empty keys.
//
// Paths use '\' between key names and carry no root prefix ("Software\Microsoft\Windows").
// Value data are kept in the system's binary forms: REG_SZ and REG_EXPAND_SZ as UTF-16LE with
// a terminating zero, REG_MULTI_SZ as zero-separated UTF-16LE strings ending in two zeros,
// REG_DWORD as 4 and REG_QWORD as 8 little-endian bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace plat {

using HKEY = quint32;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;

constexpr quint32 REG_NONE = 0;
constexpr quint32 REG_SZ = 1;
constexpr quint32 REG_EXPAND_SZ = 2;
constexpr quint32 REG_BINARY = 3;
constexpr quint32 REG_DWORD = 4;
constexpr quint32 REG_MULTI_SZ = 7;
constexpr quint32 REG_QWORD = 11;

// Which view of the registry a call sees; our programs are 64-bit, so the default is the
// 64-bit view. The 32-bit view of HKEY_LOCAL_MACHINE\SOFTWARE is its WOW6432Node subkey.
enum RegView : quint8 { rvDefault, rv32, rv64 };

struct RegValue {
    quint32 Type = REG_NONE;
    QByteArray Data;
};

// Failures to open, read or write an existing store (disk full, permissions, a damaged
// file, another process holding it longer than the busy timeout) raise EOSError from every
// operation. Reads of a missing store or key are not errors: they answer empty, and they
// never create the store.
namespace Registry {

bool KeyExists(HKEY root, const QString& path, RegView view = rvDefault);
// Creates the key with its missing parents (an existing key is fine); false for an unknown root.
bool CreateKey(HKEY root, const QString& path, RegView view = rvDefault);
// Deletes the key with all its subkeys and values; false when it does not exist. A root
// itself (the empty path) is never deleted.
bool DeleteKey(HKEY root, const QString& path, RegView view = rvDefault);
// Moves the key (with everything below it) to a new full path under the same root, creating
// the target's missing parents; false when the source is missing, the target exists or lies
// below the source. A target naming the key itself in other letter case changes its case.
bool RenameKey(HKEY root, const QString& path, const QString& newPath, RegView view = rvDefault);
// Copies the key's whole tree to a new full path under the same root, merging into what is
// there (values of the same name are overwritten); false when the source is missing. The
// source is read as a whole first, so a target below the source gets the tree as it was.
bool CopyKey(HKEY root, const QString& path, const QString& newPath, RegView view = rvDefault);

// Names of the subkeys and of the values of a key, in the order they were created; empty
// for a missing key.
QStringList KeyNames(HKEY root, const QString& path, RegView view = rvDefault);
QStringList ValueNames(HKEY root, const QString& path, RegView view = rvDefault);

bool ValueExists(HKEY root, const QString& path, const QString& name, RegView view = rvDefault);
std::optional<RegValue> ReadValue(HKEY root, const QString& path, const QString& name, RegView view = rvDefault);
// Writes the value, creating the key and its parents when missing; raises EOSError when the
// store cannot be written. A value written again keeps its place in the listing and the
// case of the name it was first written with.
void WriteValue(HKEY root, const QString& path, const QString& name, const RegValue& value, RegView view = rvDefault);
bool DeleteValue(HKEY root, const QString& path, const QString& name, RegView view = rvDefault);

// Typed forms. The readers answer nullopt when the value is missing or of another type.
std::optional<QString> ReadString(HKEY root, const QString& path, const QString& name, RegView view = rvDefault);  // REG_SZ or REG_EXPAND_SZ
std::optional<quint32> ReadDWord(HKEY root, const QString& path, const QString& name, RegView view = rvDefault);
std::optional<quint64> ReadQWord(HKEY root, const QString& path, const QString& name, RegView view = rvDefault);
std::optional<QStringList> ReadMultiString(HKEY root, const QString& path, const QString& name, RegView view = rvDefault);
void WriteString(HKEY root, const QString& path, const QString& name, const QString& text, RegView view = rvDefault);
void WriteExpandString(HKEY root, const QString& path, const QString& name, const QString& text, RegView view = rvDefault);
void WriteDWord(HKEY root, const QString& path, const QString& name, quint32 value, RegView view = rvDefault);
void WriteQWord(HKEY root, const QString& path, const QString& name, quint64 value, RegView view = rvDefault);
void WriteBinary(HKEY root, const QString& path, const QString& name, const QByteArray& data, RegView view = rvDefault);
void WriteMultiString(HKEY root, const QString& path, const QString& name, const QStringList& lines, RegView view = rvDefault);

// Encoding helpers for the binary forms above. DecodeString stops at the first zero.
// An empty string cannot be part of a REG_MULTI_SZ (it would end the list), so
// EncodeMultiString leaves empty lines out; DecodeMultiString stops at the first empty
// string and also takes a last string that lacks its terminating zero.
QByteArray EncodeString(const QString& text);
QString DecodeString(const QByteArray& data);
QByteArray EncodeMultiString(const QStringList& lines);
QStringList DecodeMultiString(const QByteArray& data);

// The folder holding the store's databases ($KIV_REGISTRY_DIR, else the data folder).
QString StoreFolder();

}  // namespace Registry
}  // namespace plat
