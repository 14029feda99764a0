/*
 * Turns a command line into reads and writes of the registry store, and reports the outcome as
 * text and an exit status of 0 or 1. RunArguments checks the raw bytes, and Run answers help
 * requests or has parse build an Options, which goes unchanged to the function for its verb. No
 * other state is shared between the steps. Usage errors travel as a thrown SyntaxError and system
 * errors as EOSError, and Run turns both into messages. Questions are asked on the output stream
 * and answered from the input stream, both handed in by the caller.
 */
#include "tools/kivreg/KivReg.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/FilesNative.h"
#include "platform/Registry.h"
#include "platform/TextFiles.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace kivreg {

namespace {

using namespace plat;

const QString kNotFound = QStringLiteral("ERROR: The system was unable to find the specified registry key or value.");
const QString kDone = QStringLiteral("The operation completed successfully.");

// A usage error: the message and, for the help line, the verb it concerns.
struct SyntaxError {
    // Thrown by value from parse and its helpers and caught in Run. An empty verb means the
    // operation itself was unknown, so only the general hint can be shown.
    QString message;
    QString verb;
};

// An empty path stands for the root itself, which the functions below treat as existing without
// asking the store.
struct KeyName {
    HKEY root = 0;
    QString rootName;  // the long name, as output shows it
    QString path;      // without separators at either end
    QString full() const { return path.isEmpty() ? rootName : rootName + u'\\' + path; }
};

// Filled by parse alone. The verb functions rely on what it has checked: the type is one of
// kTypes, /va never comes with a value name, and add has a path below the root.
struct Options {
    QString verb;
    KeyName key;
    QString file;                     // export
    // Three states matter here: absent means the command concerns the key, empty means its default
    // value, and other text names a value. Test for presence, not for emptiness.
    std::optional<QString> valueName; // /v NAME, /ve gives ""
    bool allValues = false;           // /va
    bool recursive = false;           // query /s
    QString type = QStringLiteral("REG_SZ");
    // Needed because `type` already holds a default and so cannot show whether /t was given.
    bool typeGiven = false;
    std::optional<QString> data;
    // Two characters, a backslash and a zero, as typed on the command line; not a null character.
    QString separator = QStringLiteral("\\0");
    bool force = false;               // /f, export /y
    RegView view = rvDefault;
};

// Either name is accepted, in any letter case; output shows the long one.
const struct {
    const char* shortName;
    const char* longName;
    HKEY root;
} kRoots[] = {
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},   {"HKU", "HKEY_USERS", HKEY_USERS},
    {"HKCC", "HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
};

// Read in both directions, by typeName for output and by typeOf for /t. A type added here also
// needs a case in valueFromData, or add will refuse all data for it.
const struct {
    const char* name;
    quint32 type;
} kTypes[] = {
    {"REG_SZ", REG_SZ},       {"REG_EXPAND_SZ", REG_EXPAND_SZ}, {"REG_DWORD", REG_DWORD}, {"REG_QWORD", REG_QWORD},
    {"REG_BINARY", REG_BINARY}, {"REG_MULTI_SZ", REG_MULTI_SZ}, {"REG_NONE", REG_NONE},
};

// Types outside the table are shown by number, so 10 becomes REG_0xa, and a value of an unknown
// type can still be listed.
QString typeName(quint32 type)
{
    for (const auto& row : kTypes)
        if (row.type == type)
            return QLatin1String(row.name);
    return QStringLiteral("REG_0x%1").arg(type, 0, 16);
}

std::optional<quint32> typeOf(const QString& name)
{
    for (const auto& row : kTypes)
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return row.type;
    return std::nullopt;
}

// Splits at the first backslash and trims further ones from both ends of the path.
// "hklm\\Software\" gives the root HKEY_LOCAL_MACHINE and the path "Software"; "HKLM" alone gives
// an empty path. Doubled backslashes inside the path stay as they are.
KeyName parseKey(const QString& text, const QString& verb)
{
    const qsizetype slash = text.indexOf(u'\\');
    const QString root = slash < 0 ? text : text.left(slash);
    QString path = slash < 0 ? QString() : text.mid(slash + 1);
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    while (path.endsWith(u'\\'))
        path.chop(1);
    for (const auto& row : kRoots)
        if (root.compare(QLatin1String(row.shortName), Qt::CaseInsensitive) == 0 ||
            root.compare(QLatin1String(row.longName), Qt::CaseInsensitive) == 0)
            return {row.root, QLatin1String(row.longName), path};
    throw SyntaxError{QStringLiteral("ERROR: Invalid key name \"%1\": it must begin with HKLM, HKCU, HKCR, HKU or HKCC "
                                     "(or their long names).")
                          .arg(text),
                      verb};
}

// A lone "/" or "-" is not a switch.
bool isSwitch(const QString& argument)
{
    return argument.size() > 1 && (argument.startsWith(u'/') || argument.startsWith(u'-'));
}

Options parse(const QStringList& arguments)
{
    Options options;
    // value(0) gives an empty string for an empty list, which then fails as an unknown operation
    // instead of reading past the end.
    options.verb = arguments.value(0).toLower();
    const QString& verb = options.verb;
    if (verb != u"query" && verb != u"add" && verb != u"delete" && verb != u"export")
        throw SyntaxError{QStringLiteral("ERROR: Invalid syntax: unknown operation \"%1\".").arg(arguments.value(0)), {}};
    if (arguments.size() < 2 || isSwitch(arguments[1]))
        throw SyntaxError{QStringLiteral("ERROR: Invalid syntax: a key is needed."), verb};
    options.key = parseKey(arguments[1], verb);

    int i = 2;
    if (verb == u"export") {
        // A path here begins with '/', so only the switches of this verb count as missing the file.
        const QString third = arguments.value(2).toLower();
        if (arguments.size() < 3 || third == u"/y" || third == u"-y" || third.startsWith(u"/reg:") ||
            third.startsWith(u"-reg:"))
            throw SyntaxError{QStringLiteral("ERROR: Invalid syntax: a file name is needed."), verb};
        options.file = arguments[2];
        i = 3;
    }
    // Steps the loop's own index onto the value, so the loop does not see it as an argument.
    // Whatever comes next is taken, even if it looks like a switch: "/d /f" stores the text "/f",
    // and "/d -1" works.
    const auto needValue = [&](const QString& name) -> QString {
        if (i + 1 >= arguments.size())
            throw SyntaxError{QStringLiteral("ERROR: Invalid syntax: %1 needs a value.").arg(name), verb};
        return arguments[++i];
    };
    // For switches that would overwrite an earlier choice. /v and /ve share one check because both
    // fill valueName. Switches that merely set a flag may be repeated.
    const auto once = [&](bool given, const QString& name) {
        if (given)
            throw SyntaxError{QStringLiteral("ERROR: Invalid syntax: %1 is given twice.").arg(name), verb};
    };
    for (; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!isSwitch(argument))
            throw SyntaxError{QStringLiteral("ERROR: Invalid syntax: unexpected \"%1\".").arg(argument), verb};
        // Brings "-V", "/V" and "/v" to one spelling, so the tests below need only the slash form
        // in lower case. Messages still quote the argument as typed.
        const QString name = QStringLiteral("/") + argument.mid(1).toLower();
        const bool valueVerb = verb == u"query" || verb == u"add" || verb == u"delete";
        if (name == u"/v" && valueVerb) {
            once(options.valueName.has_value(), QStringLiteral("/v or /ve"));
            options.valueName = needValue(argument);
        } else if (name == u"/ve" && valueVerb) {
            once(options.valueName.has_value(), QStringLiteral("/v or /ve"));
            options.valueName = QString();
        } else if (name == u"/va" && verb == u"delete") {
            options.allValues = true;
        } else if (name == u"/s" && verb == u"query") {
            options.recursive = true;
        } else if (name == u"/s" && verb == u"add") {
            // /s takes a value here but is a plain flag for query, which is why each test includes
            // the verb.
            options.separator = needValue(argument);
        } else if (name == u"/t" && verb == u"add") {
            once(options.typeGiven, QStringLiteral("/t"));
            // Upper case, so that the comparison with REG_NONE and the messages use the table's
            // spelling.
            options.type = needValue(argument).toUpper();
            options.typeGiven = true;
            // REG_NONE is in the table for display only. Refusing unknown names here is what lets
            // valueFromData and add use the result of typeOf without testing it.
            if (!typeOf(options.type) || options.type == u"REG_NONE")
                throw SyntaxError{QStringLiteral("ERROR: Invalid type \"%1\".").arg(options.type), verb};
        } else if (name == u"/d" && verb == u"add") {
            once(options.data.has_value(), QStringLiteral("/d"));
            options.data = needValue(argument);
        } else if ((name == u"/f" && (verb == u"add" || verb == u"delete")) || (name == u"/y" && verb == u"export")) {
            options.force = true;
        } else if (name == u"/reg:32") {
            options.view = rv32;
        } else if (name == u"/reg:64") {
            options.view = rv64;
        } else {
            throw SyntaxError{QStringLiteral("ERROR: Invalid syntax: unknown switch \"%1\".").arg(argument), verb};
        }
    }
    // Checked after the loop because the two switches may come in either order.
    if (options.allValues && options.valueName)
        throw SyntaxError{QStringLiteral("ERROR: Invalid syntax: /va cannot be used with /v or /ve."), verb};
    // Without this, "add KEY /d x" would reach add with no value name, and that creates the key
    // and drops the data.
    if (verb == u"add" && !options.valueName && (options.typeGiven || options.data))
        options.valueName = QString();  // data without a name goes to the default value
    // A root is fine for query and export; only add needs a path.
    if (verb == u"add" && options.key.path.isEmpty())
        throw SyntaxError{QStringLiteral("ERROR: Invalid syntax: values cannot be written directly under a root."), verb};
    return options;
}

// Only "y" or "yes" agrees. At the end of input readLine gives an empty string, so a run with
// nobody to answer declines. The flush puts the question on the screen before the read waits.
bool ask(const QString& question, QTextStream& out, QTextStream& in)
{
    out << question << " (Yes/No)? ";
    out.flush();
    const QString answer = in.readLine().trimmed().toLower();
    return answer == u"y" || answer == u"yes";
}

// Counted in bytes of data, not characters: a full piece becomes 131072 digits, or 196607
// characters with separators.
constexpr qsizetype kHexChunk = 64 * 1024;

// The bytes as two hexadecimal digits each, `separator` (none when 0) between them.
QString hexBytes(const QByteArray& data, char separator, bool lower)
{
    const QByteArray digits = separator ? data.toHex(separator) : data.toHex();
    return QString::fromLatin1(lower ? digits : digits.toUpper());
}

// The bytes as hexadecimal, handed to `write` a piece at a time, so a value of any size never
// stands in memory as text all at once.
void writeHex(const QByteArray& data, char separator, bool lower, const std::function<void(const QString&)>& write)
{
    // Empty data makes no call to `write` at all.
    for (qsizetype at = 0; at < data.size(); at += kHexChunk) {
        // toHex separates only the bytes inside one piece. Without this, the last byte of a piece
        // and the first of the next would run together, as in "ff00" for "ff,00".
        if (at > 0 && separator)
            write(QString(QLatin1Char(separator)));
        // fromRawData wraps the bytes without copying them. That holds because the piece is used
        // up within this statement, while `data` is still alive.
        write(hexBytes(QByteArray::fromRawData(data.constData() + at, std::min(kHexChunk, data.size() - at)),
                       separator, lower));
    }
}

// The data as query shows it; nullopt for data shown as hexadecimal bytes.
std::optional<QString> displayText(const RegValue& value)
{
    switch (value.Type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return Registry::DecodeString(value.Data);
    case REG_DWORD:
        // A number stored with another length is not forced into shape; it falls through to the
        // hexadecimal form, so no byte is hidden or read past the end.
        if (value.Data.size() == 4) {
            quint32 number;
            // Copied rather than cast, since the buffer need not be aligned for a number. The
            // bytes are taken in the machine's own order, as valueFromData stores them.
            std::memcpy(&number, value.Data.constData(), 4);
            return QStringLiteral("0x%1").arg(number, 0, 16);
        }
        break;
    case REG_QWORD:
        if (value.Data.size() == 8) {
            quint64 number;
            std::memcpy(&number, value.Data.constData(), 8);
            return QStringLiteral("0x%1").arg(number, 0, 16);
        }
        break;
    case REG_MULTI_SZ:
        // The strings "a" and "b" show as a\0b, which is also the form add reads with its default
        // separator.
        return Registry::DecodeMultiString(value.Data).join(QStringLiteral("\\0"));
    default:
        break;
    }
    return std::nullopt;
}

QString displayName(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("(Default)") : name;
}

void printValue(QTextStream& out, const QString& name, const RegValue& value)
{
    out << "    " << displayName(name) << "    " << typeName(value.Type) << "    ";
    if (const std::optional<QString> text = displayText(value))
        out << *text;
    else
        writeHex(value.Data, 0, false, [&out](const QString& piece) { out << piece; });
    out << "\n";
}

// Unlike KeyName::full(), takes the path separately, so the recursive walks can name the keys
// below the one asked for.
QString keyFull(const KeyName& key, const QString& path)
{
    return path.isEmpty() ? key.rootName : key.rootName + u'\\' + path;
}

// At a root there is nothing to join to, and a leading backslash would make a different path.
QString childPath(const QString& parent, const QString& child)
{
    return parent.isEmpty() ? child : parent + u'\\' + child;
}

bool keyExists(const Options& o, const QString& path)
{
    return path.isEmpty() || Registry::KeyExists(o.key.root, path, o.view);
}

int notFound(QTextStream& err)
{
    err << kNotFound << "\n";
    return 1;
}

// `withSubkeys` is for the plain listing, where the children appear by name only. The recursive
// walk passes false, since each child gets a block of its own.
void printKey(const Options& o, const QString& path, QTextStream& out, bool withSubkeys)
{
    out << "\n" << keyFull(o.key, path) << "\n";
    // A name whose value cannot be read back, for instance because it was deleted in between, is
    // left out.
    for (const QString& name : Registry::ValueNames(o.key.root, path, o.view))
        if (const std::optional<RegValue> value = Registry::ReadValue(o.key.root, path, name, o.view))
            printValue(out, name, *value);
    if (withSubkeys) {
        out << "\n";
        for (const QString& child : Registry::KeyNames(o.key.root, path, o.view))
            out << keyFull(o.key, childPath(path, child)) << "\n";
    }
}

int query(const Options& o, QTextStream& out, QTextStream& err)
{
    if (!keyExists(o, o.key.path))
        return notFound(err);
    if (o.valueName) {
        int matches = 0;
        // A lambda cannot name itself, so it receives itself as `self`. The walk goes on below a
        // key whether or not the value was found there, and prints matches as it meets them.
        const auto visit = [&](const QString& path, auto&& self) -> void {
            if (const std::optional<RegValue> value = Registry::ReadValue(o.key.root, path, *o.valueName, o.view)) {
                out << "\n" << keyFull(o.key, path) << "\n";
                printValue(out, *o.valueName, *value);
                ++matches;
            }
            if (o.recursive)
                for (const QString& child : Registry::KeyNames(o.key.root, path, o.view))
                    self(childPath(path, child), self);
        };
        visit(o.key.path, visit);
        // The key exists at this point, but a search without a match still ends with status 1.
        if (matches == 0)
            return notFound(err);
        out << "\n";
        if (o.recursive)
            out << "End of search: " << matches << (matches == 1 ? " match" : " matches") << " found.\n";
        return 0;
    }
    if (!o.recursive) {
        printKey(o, o.key.path, out, true);
        return 0;
    }
    // Parents come before their children, each branch finished before the next begins.
    const auto visit = [&](const QString& path, auto&& self) -> void {
        printKey(o, path, out, false);
        for (const QString& child : Registry::KeyNames(o.key.root, path, o.view))
            self(childPath(path, child), self);
    };
    visit(o.key.path, visit);
    out << "\n";
    return 0;
}

// Hexadecimal bytes, optionally separated by commas or spaces; anything else (a sign, an odd
// digit, a letter past F) is refused rather than read as something near it.
std::optional<QByteArray> parseHex(const QString& text)
{
    // "DE,AD be" becomes "DEADbe" and then three bytes. Empty text gives an empty array, which is
    // valid data and not a failure.
    QString digits = text;
    digits.remove(u',').remove(u' ');
    if (digits.size() % 2 != 0)
        return std::nullopt;
    // Checks each character by hand because number parsers tolerate more than digits, such as a
    // sign.
    const auto value = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    };
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int high = value(digits[i]);
        const int low = value(digits[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Digits A and 5 give 10 << 4 | 5 = 165, the byte A5.
        bytes.append(char(high << 4 | low));
    }
    return bytes;
}

// The value to write for /t and /d; nullopt for data that does not fit the type.
std::optional<RegValue> valueFromData(const Options& o)
{
    // Missing /d and empty /d are treated alike: an empty string, the number 0, no bytes or an
    // empty list, depending on the type.
    const QString data = o.data.value_or(QString());
    const quint32 type = *typeOf(o.type);
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return RegValue{type, Registry::EncodeString(data)};
    case REG_DWORD:
    case REG_QWORD: {
        bool ok = false;
        const QString digits = data.trimmed();
        const bool hex = digits.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive);
        // Text without 0x is read as decimal, so "010" is ten. `ok` stays false for empty data,
        // which is why the next test looks at isEmpty() first; it is also false for a number past
        // 64 bits.
        const quint64 number = data.isEmpty() ? 0 : (hex ? digits.mid(2).toULongLong(&ok, 16) : digits.toULongLong(&ok, 10));
        // 0x100000000 fits a quint64 but is one more than a REG_DWORD can hold, so it is refused
        // here instead of being cut to 0 below.
        if (!data.isEmpty() && (!ok || (type == REG_DWORD && number > 0xFFFFFFFFull)))
            return std::nullopt;
        if (type == REG_DWORD) {
            const quint32 small = quint32(number);
            return RegValue{type, QByteArray(reinterpret_cast<const char*>(&small), 4)};
        }
        return RegValue{type, QByteArray(reinterpret_cast<const char*>(&number), 8)};
    }
    case REG_BINARY: {
        const std::optional<QByteArray> bytes = parseHex(data);
        if (!bytes)
            return std::nullopt;
        return RegValue{type, *bytes};
    }
    case REG_MULTI_SZ: {
        // Splitting at an empty separator would cut between all the characters.
        if (o.separator.isEmpty())
            return std::nullopt;
        // The type ends at the first empty string: one inside the list would lose what follows.
        const QStringList strings = data.isEmpty() ? QStringList() : data.split(o.separator);
        // A separator at the end counts as well: a\0b\0 splits into "a", "b" and an empty string,
        // and is refused.
        if (strings.contains(QString()))
            return std::nullopt;
        return RegValue{type, Registry::EncodeMultiString(strings)};
    }
    }
    return std::nullopt;
}

// Without a value name this only creates the key. Otherwise the data is converted before anything
// is asked or written, so bad data ends the command with the store unchanged.
int add(const Options& o, QTextStream& out, QTextStream& err, QTextStream& in)
{
    if (!o.valueName) {
        if (!Registry::CreateKey(o.key.root, o.key.path, o.view)) {
            err << "ERROR: The key could not be created.\n";
            return 1;
        }
        out << kDone << "\n";
        return 0;
    }
    const std::optional<RegValue> value = valueFromData(o);
    if (!value) {
        err << "ERROR: Invalid data \"" << o.data.value_or(QString()) << "\" for " << o.type;
        if (*typeOf(o.type) == REG_MULTI_SZ)
            err << ": it cannot hold an empty string";
        else if (*typeOf(o.type) == REG_BINARY)
            err << ": it takes pairs of hexadecimal digits (0-9, A-F)";
        err << ". Nothing was written.\n";
        return 1;
    }
    // The order matters: the question comes only when /f is absent and there is a value to lose.
    if (!o.force && Registry::ValueExists(o.key.root, o.key.path, *o.valueName, o.view) &&
        !ask(QStringLiteral("Value %1 exists, overwrite").arg(displayName(*o.valueName)), out, in)) {
        err << "The operation was cancelled.\n";
        return 1;
    }
    Registry::WriteValue(o.key.root, o.key.path, *o.valueName, *value, o.view);
    out << kDone << "\n";
    return 0;
}

// Deletes one value, all values of the key, or the key itself, in that order of testing. Existence
// is checked before the question, so nobody is asked to confirm deleting something that is not
// there.
int remove(const Options& o, QTextStream& out, QTextStream& err, QTextStream& in)
{
    if (!keyExists(o, o.key.path))
        return notFound(err);
    if (o.valueName) {
        if (!Registry::ValueExists(o.key.root, o.key.path, *o.valueName, o.view))
            return notFound(err);
        if (!o.force && !ask(QStringLiteral("Delete the registry value %1").arg(displayName(*o.valueName)), out, in)) {
            err << "The operation was cancelled.\n";
            return 1;
        }
        Registry::DeleteValue(o.key.root, o.key.path, *o.valueName, o.view);
    } else if (o.allValues) {
        if (!o.force && !ask(QStringLiteral("Delete all values under the registry key %1").arg(o.key.full()), out, in)) {
            err << "The operation was cancelled.\n";
            return 1;
        }
        // The list of names is fetched once, before the first deletion. The key and its subkeys
        // remain.
        for (const QString& name : Registry::ValueNames(o.key.root, o.key.path, o.view))
            Registry::DeleteValue(o.key.root, o.key.path, name, o.view);
    } else {
        // Comes before the question and does not look at /f, so a root is refused in either case.
        if (o.key.path.isEmpty()) {
            err << "ERROR: A root key cannot be deleted.\n";
            return 1;
        }
        if (!o.force && !ask(QStringLiteral("Permanently delete the registry key %1").arg(o.key.full()), out, in)) {
            err << "The operation was cancelled.\n";
            return 1;
        }
        // The key was there at the start, but it may have gone while the question waited for an
        // answer.
        if (!Registry::DeleteKey(o.key.root, o.key.path, o.view))
            return notFound(err);
    }
    out << kDone << "\n";
    return 0;
}

// Backslashes are doubled first. The other way round, the ones added before quotes would be
// doubled too. C:\a"b becomes "C:\\a\"b".
QString quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

// Export text goes to the file as it is made, in UTF-16 little-endian, so that a large value
// never stands in memory as the whole file.
class ExportWriter {
public:
    explicit ExportWriter(QSaveFile& file) : file_(file) {}
    void operator()(const QString& text)
    {
        // The first failed write stops all later ones, and the failure is kept. That lets
        // exportKey write everything without checks and ask ok() once at the end.
        if (ok_)
            ok_ = file_.write(encoder_.encode(text)) >= 0;
    }
    bool ok() const { return ok_; }

private:
    QSaveFile& file_;
    // Adds no byte order mark by itself; exportKey writes that first.
    QStringEncoder encoder_{QStringConverter::Utf16LE};
    bool ok_ = true;
};

// One value in the export format: strings quoted, double words as dword:, all else as hex.
void exportValue(ExportWriter& write, const QString& name, const RegValue& value)
{
    // The default value has no name and is written as an unquoted @, so a value really named "@"
    // stays distinct.
    write(name.isEmpty() ? QStringLiteral("@=") : quoted(name) + u'=');
    if (value.Type == REG_SZ) {
        const QString text = Registry::DecodeString(value.Data);
        // Quoted form is used only if it loses nothing: a line break would split the line, and
        // data that does not encode back to the same bytes, such as text without its usual ending,
        // would be changed on import. Such values go out as hexadecimal instead.
        if (!text.contains(u'\n') && !text.contains(u'\r') && Registry::EncodeString(text) == value.Data) {
            write(quoted(text) + QStringLiteral("\r\n"));
            return;
        }
    }
    if (value.Type == REG_DWORD && value.Data.size() == 4) {
        quint32 number;
        std::memcpy(&number, value.Data.constData(), 4);
        // Padded to eight digits: 255 becomes dword:000000ff.
        write(QStringLiteral("dword:%1\r\n").arg(number, 8, 16, QLatin1Char('0')));
        return;
    }
    // Plain "hex:" means binary. Every other type carries its number in brackets, so the type
    // survives even for data that does not fit it.
    write(value.Type == REG_BINARY ? QStringLiteral("hex:") : QStringLiteral("hex(%1):").arg(value.Type, 0, 16));
    writeHex(value.Data, ',', true, [&write](const QString& piece) { write(piece); });
    write(QStringLiteral("\r\n"));
}

// The key is checked first, then the question asked, and only then a file opened, so a wrong key
// name or a "no" leaves the disk untouched.
int exportKey(const Options& o, QTextStream& out, QTextStream& err, QTextStream& in)
{
    if (o.key.path.isEmpty() ? false : !Registry::KeyExists(o.key.root, o.key.path, o.view))
        return notFound(err);
    if (QFileInfo::exists(o.file) && !o.force &&
        !ask(QStringLiteral("File %1 already exists. Overwrite").arg(o.file), out, in)) {
        err << "The operation was cancelled.\n";
        return 1;
    }
    // The file is replaced as a whole or not at all; a link is written through only where the
    // programs' own saves would.
    QString target;
    // `target` may differ from the path given, so the file is opened through it, while messages
    // keep the name the user typed.
    if (const QString reason = native::ResolveWriteTarget(o.file, plat::lkWriteThrough, target); !reason.isEmpty()) {
        err << "ERROR: Cannot write the file \"" << o.file << "\": " << reason << "\n";
        return 1;
    }
    QSaveFile file(target);
    // Without this, QSaveFile could be made to write straight into the target when no temporary
    // file can be created beside it, and a failure halfway would spoil the old file. With it off,
    // open() fails.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        err << "ERROR: Cannot write the file \"" << o.file << "\": " << file.errorString() << "\n";
        return 1;
    }
    ExportWriter write(file);
    // The UTF-16 little-endian byte order mark, written as raw bytes because the encoder would
    // treat it as text.
    file.write("\xFF\xFE", 2);
    write(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"));
    // Each key is written before the ones below it, with its full name and a blank line after its
    // values.
    const auto visit = [&](const QString& path, auto&& self) -> void {
        write(u'[' + keyFull(o.key, path) + QStringLiteral("]\r\n"));
        for (const QString& name : Registry::ValueNames(o.key.root, path, o.view))
            if (const std::optional<RegValue> value = Registry::ReadValue(o.key.root, path, name, o.view))
                exportValue(write, name, *value);
        write(QStringLiteral("\r\n"));
        for (const QString& child : Registry::KeyNames(o.key.root, path, o.view))
            self(childPath(path, child), self);
    };
    visit(o.key.path, visit);
    // commit() is what replaces the old file, and it is skipped after a failed write. Leaving
    // early, also by an exception from the store, discards the temporary file and keeps the old
    // one.
    if (!write.ok() || !file.commit()) {
        err << "ERROR: Cannot write the file \"" << o.file << "\": " << file.errorString() << "\n";
        return 1;
    }
    out << kDone << "\n";
    return 0;
}

// Empty for an unknown verb; Run uses that to decide whether there is help to show. The text has
// to be kept in step with the switches parse accepts.
QString verbHelp(const QString& verb)
{
    if (verb == u"query")
        return QStringLiteral("kivreg query KEY [/v NAME | /ve] [/s] [/reg:32 | /reg:64]\n"
                              "  Shows the values and subkeys of KEY; /v one value, /ve the default value,\n"
                              "  /s every key below KEY as well.\n");
    if (verb == u"add")
        return QStringLiteral("kivreg add KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f] [/reg:32 | /reg:64]\n"
                              "  Creates KEY (with its parents), or writes the value NAME (/ve: the default value).\n"
                              "  TYPE: REG_SZ (default), REG_EXPAND_SZ, REG_DWORD, REG_QWORD, REG_BINARY, REG_MULTI_SZ.\n"
                              "  DATA: text; a decimal or 0x-hexadecimal number; hexadecimal bytes for REG_BINARY;\n"
                              "  for REG_MULTI_SZ the strings, none of them empty, separated by SEPARATOR (default \\0).\n"
                              "  Data the type would store changed is refused.\n"
                              "  /f overwrites an existing value without asking.\n");
    if (verb == u"delete")
        return QStringLiteral("kivreg delete KEY [/v NAME | /ve | /va] [/f] [/reg:32 | /reg:64]\n"
                              "  Deletes KEY with everything below it, or the value NAME (/ve the default value,\n"
                              "  /va every value of KEY). /f deletes without asking.\n");
    if (verb == u"export")
        return QStringLiteral("kivreg export KEY FILE [/y] [/reg:32 | /reg:64]\n"
                              "  Writes KEY with everything below it to FILE in the registry's export format\n"
                              "  (UTF-16 text). /y overwrites FILE without asking.\n");
    return {};
}

}  // namespace

// Built from the same verbHelp texts that follow a syntax error, so the two cannot disagree.
QString HelpText()
{
    return QStringLiteral("kivreg: query and change the registry store that the Kivra programs read.\n\n") +
           verbHelp(QStringLiteral("query")) + u'\n' + verbHelp(QStringLiteral("add")) + u'\n' +
           verbHelp(QStringLiteral("delete")) + u'\n' + verbHelp(QStringLiteral("export")) +
           QStringLiteral(
               "\nKEY is ROOT\\Path\\Below: ROOT is HKLM, HKCU, HKCR, HKU or HKCC, or their long names\n"
               "(HKEY_LOCAL_MACHINE, ...). Quote it in the shell, so that the backslashes stay.\n"
               "/reg:32 and /reg:64 choose the 32-bit or 64-bit view: the 32-bit view of HKLM\\SOFTWARE\n"
               "is its WOW6432Node subkey. Switches may also start with '-'.\n\n"
               "The store: one database per root in $KIV_REGISTRY_DIR, else\n"
               "$XDG_DATA_HOME/KivraSoftware/Registry/.\n\n"
               "Examples:\n"
               "  kivreg query \"HKCU\\Software\\Microsoft\\Windows\\DWM\" /v AccentColor\n"
               "  kivreg add \"HKCU\\Software\\Microsoft\\Windows\\DWM\" /v AccentColor /t REG_DWORD /d 0xFFD77800 /f\n"
               "  kivreg add \"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize\" /v AppsUseLightTheme /t REG_DWORD /d 0 /f\n"
               "  kivreg query \"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders\"\n"
               "  kivreg query \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\" /s\n\n"
               "Exit status: 0 on success; 1 when a key or value is not there, on a syntax error, when\n"
               "a question is answered no, or when the store cannot be used. Messages go to standard error.\n");
}

int Run(const QStringList& arguments, QTextStream& out, QTextStream& err, QTextStream& in)
{
    const QString first = arguments.value(0);
    if (arguments.isEmpty()) {
        err << "ERROR: Invalid syntax.\n" << "Type \"kivreg --help\" for usage.\n";
        return 1;
    }
    if (first == u"--help" || first == u"-h" || first == u"/?" || first == u"-?") {
        out << HelpText();
        return 0;
    }
    // Handled before parse, which would reject "/?" as an unknown switch. Only the last argument
    // counts, and it wins even after /d: "add KEY /d /?" shows help and writes nothing. With an
    // unknown verb control goes on to parse, which names the mistake.
    if (arguments.size() >= 2 && (arguments.last() == u"/?" || arguments.last() == u"--help")) {
        const QString help = verbHelp(first.toLower());
        if (!help.isEmpty()) {
            out << help;
            return 0;
        }
    }
    try {
        const Options options = parse(arguments);
        if (options.verb == u"query")
            return query(options, out, err);
        if (options.verb == u"add")
            return add(options, out, err, in);
        if (options.verb == u"delete")
            return remove(options, out, err, in);
        // parse lets only four verbs through, so what is left is export.
        return exportKey(options, out, err, in);
    } catch (const SyntaxError& error) {
        err << error.message << "\n";
        if (!error.verb.isEmpty())
            err << "Usage: " << verbHelp(error.verb);
        else
            err << "Type \"kivreg --help\" for usage.\n";
        return 1;
    } catch (const EOSError& error) {
        err << "ERROR: " << error.Message() << "\n";
        return 1;
    }
}

// Takes raw bytes because decoding replaces malformed sequences without an error, and the altered
// text could name another key or file. All arguments are checked before Run starts, and the
// message counts them from 1.
int RunArguments(const QList<QByteArray>& arguments, QTextStream& out, QTextStream& err, QTextStream& in)
{
    QStringList decoded;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (FindInvalidUtf8(arguments[i]) >= 0) {
            err << "ERROR: Argument " << i + 1 << " is not UTF-8 text; nothing was read or written.\n";
            return 1;
        }
        decoded << QString::fromUtf8(arguments[i]);
    }
    return Run(decoded, out, err, in);
}

}  // namespace kivreg
