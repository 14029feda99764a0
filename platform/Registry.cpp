// The registry's functions over the store of this system (RegistryStore.h): the typed forms
// and the binary encodings are the same everywhere.

#include "platform/Registry.h"

#include "platform/Files.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>

namespace plat::Registry {

namespace {

// Byte i takes bits 8i to 8i+7, whatever the machine's byte order: 0x12345678 in 4 bytes becomes
// 78 56 34 12. Bits above the requested bytes are dropped.
QByteArray littleEndian(quint64 value, int bytes)
{
    QByteArray data(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        data[i] = char((value >> (8 * i)) & 0xFF);
    return data;
}

// Starts at the last byte, the most significant, and shifts it up as the lower ones follow: 78 56
// 34 12 gives 0x12345678. The quint8 cast keeps a byte of 0x80 or more from being sign-extended
// over the bits above it. Past 8 bytes the highest would be shifted out, so callers check the size
// first.
quint64 fromLittleEndian(const QByteArray& data)
{
    quint64 value = 0;
    for (qsizetype i = data.size(); i-- > 0;)
        value = value << 8 | quint8(data[i]);
    return value;
}

}  // namespace


// The environment is read on every call, so a changed variable takes effect at once. The SQLite
// store appends the database name straight to the result, which must therefore end in a separator.
QString StoreFolder()
{
    const QString custom = qEnvironmentVariable("KIV_REGISTRY_DIR");
    if (!custom.isEmpty())
        return IncludeTrailingPathDelimiter(custom);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rules ignore a relative path here.
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return IncludeTrailingPathDelimiter(data) + QStringLiteral("KivraSoftware/Registry/");
}

// Like the other key functions, hands over to the system's store, so an EOSError raised there
// reaches the caller unchanged.
bool KeyExists(HKEY root, const QString& path, RegView view)
{
    return SystemStore().KeyExists(root, path, view);
}

bool CreateKey(HKEY root, const QString& path, RegView view)
{
    return SystemStore().CreateKey(root, path, view);
}

bool DeleteKey(HKEY root, const QString& path, RegView view)
{
    return SystemStore().DeleteKey(root, path, view);
}

bool RenameKey(HKEY root, const QString& path, const QString& newPath, RegView view)
{
    return SystemStore().RenameKey(root, path, newPath, view);
}

bool CopyKey(HKEY root, const QString& path, const QString& newPath, RegView view)
{
    return SystemStore().CopyKey(root, path, newPath, view);
}

QStringList KeyNames(HKEY root, const QString& path, RegView view)
{
    return SystemStore().KeyNames(root, path, view);
}

QStringList ValueNames(HKEY root, const QString& path, RegView view)
{
    return SystemStore().ValueNames(root, path, view);
}

// Reads the whole value and looks only at whether there is one, so its type does not matter and
// empty data still counts as existing.
bool ValueExists(HKEY root, const QString& path, const QString& name, RegView view)
{
    return ReadValue(root, path, name, view).has_value();
}

std::optional<RegValue> ReadValue(HKEY root, const QString& path, const QString& name, RegView view)
{
    return SystemStore().ReadValue(root, path, name, view);
}

// The typed writers below end here. Type and data are not checked against each other: a REG_DWORD
// with 3 bytes is passed on, and ReadDWord answers nullopt for such a value.
void WriteValue(HKEY root, const QString& path, const QString& name, const RegValue& value, RegView view)
{
    SystemStore().WriteValue(root, path, name, value, view);
}

bool DeleteValue(HKEY root, const QString& path, const QString& name, RegView view)
{
    return SystemStore().DeleteValue(root, path, name, view);
}

// REG_EXPAND_SZ text comes back as stored, with references such as %PATH% left unexpanded.
std::optional<QString> ReadString(HKEY root, const QString& path, const QString& name, RegView view)
{
    const std::optional<RegValue> value = ReadValue(root, path, name, view);
    if (!value || (value->Type != REG_SZ && value->Type != REG_EXPAND_SZ))
        return std::nullopt;
    return DecodeString(value->Data);
}

std::optional<quint32> ReadDWord(HKEY root, const QString& path, const QString& name, RegView view)
{
    const std::optional<RegValue> value = ReadValue(root, path, name, view);
    // The size is checked as well as the type, since WriteValue accepts data of any length; four
    // bytes also make the narrowing cast below lossless.
    if (!value || value->Type != REG_DWORD || value->Data.size() != 4)
        return std::nullopt;
    return quint32(fromLittleEndian(value->Data));
}

std::optional<quint64> ReadQWord(HKEY root, const QString& path, const QString& name, RegView view)
{
    const std::optional<RegValue> value = ReadValue(root, path, name, view);
    if (!value || value->Type != REG_QWORD || value->Data.size() != 8)
        return std::nullopt;
    return fromLittleEndian(value->Data);
}

std::optional<QStringList> ReadMultiString(HKEY root, const QString& path, const QString& name, RegView view)
{
    const std::optional<RegValue> value = ReadValue(root, path, name, view);
    if (!value || value->Type != REG_MULTI_SZ)
        return std::nullopt;
    return DecodeMultiString(value->Data);
}

void WriteString(HKEY root, const QString& path, const QString& name, const QString& text, RegView view)
{
    WriteValue(root, path, name, {REG_SZ, EncodeString(text)}, view);
}

void WriteExpandString(HKEY root, const QString& path, const QString& name, const QString& text, RegView view)
{
    WriteValue(root, path, name, {REG_EXPAND_SZ, EncodeString(text)}, view);
}

void WriteDWord(HKEY root, const QString& path, const QString& name, quint32 value, RegView view)
{
    WriteValue(root, path, name, {REG_DWORD, littleEndian(value, 4)}, view);
}

void WriteQWord(HKEY root, const QString& path, const QString& name, quint64 value, RegView view)
{
    WriteValue(root, path, name, {REG_QWORD, littleEndian(value, 8)}, view);
}

void WriteBinary(HKEY root, const QString& path, const QString& name, const QByteArray& data, RegView view)
{
    WriteValue(root, path, name, {REG_BINARY, data}, view);
}

void WriteMultiString(HKEY root, const QString& path, const QString& name, const QStringList& lines, RegView view)
{
    WriteValue(root, path, name, {REG_MULTI_SZ, EncodeMultiString(lines)}, view);
}

namespace {

// UTF-16 code units as they stand, little-endian: lone surrogates and a leading U+FEFF too.
constexpr auto kUnitsAsTheyStand = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

QString decodeUnits(const QByteArray& data)
{
    QStringDecoder decoder(QStringConverter::Utf16LE, kUnitsAsTheyStand);
    // Halving and doubling the size drops an odd last byte, which is no full code unit: of 5
    // bytes, 4 are decoded.
    return decoder.decode(QByteArrayView(data.constData(), data.size() / 2 * 2));
}

}  // namespace

// The text A becomes 41 00 00 00; an empty text is the two zero bytes alone.
QByteArray EncodeString(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, kUnitsAsTheyStand);
    QByteArray data = encoder.encode(text);
    data.append(2, '\0');
    return data;
}

QString DecodeString(const QByteArray& data)
{
    const QString units = decodeUnits(data);
    const qsizetype zero = units.indexOf(QChar(0));
    return zero < 0 ? units : units.left(zero);
}

// The lines A, empty and B give 41 00 00 00 42 00 00 00 00 00: each kept line brings its own zero
// from EncodeString, and one more ends the list.
QByteArray EncodeMultiString(const QStringList& lines)
{
    QByteArray data;
    for (const QString& line : lines) {
        if (!line.isEmpty())
            data.append(EncodeString(line));
    }
    data.append(2, '\0');
    return data;
}

QStringList DecodeMultiString(const QByteArray& data)
{
    QStringList lines;
    const QString units = decodeUnits(data);
    qsizetype start = 0;
    // For A, zero, B, zero, zero: start 0 finds the zero at 1 and takes A, start 2 finds 3 and
    // takes B, start 4 finds a zero right there and ends. Empty data never enters the loop.
    while (start < units.size()) {
        qsizetype zero = units.indexOf(QChar(0), start);
        if (zero == start)
            return lines;  // the empty string that ends the list
        if (zero < 0)
            zero = units.size();  // a last string without its terminating zero
        lines.append(units.mid(start, zero - start));
        start = zero + 1;
    }
    return lines;
}

}  // namespace plat::Registry
