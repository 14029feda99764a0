// A plain mutation loop over the readers of outside bytes: the text decoders, the document
// reader and the settings parsers. Run under AddressSanitizer (make fuzz) for a set time; it
// stops at the first crash, sanitizer report or broken round trip, printing the input in hex.
//
//     fuzz_readers [seconds] [seed]

#include "platform/TextFiles.h"
#include "tavrel/Document.h"
#include "tavrel/EditorText.h"
#include "tavrel/SettingsFiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QRect>
#include <QSize>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

const QByteArray Seeds[] = {
    "\xEF\xBB\xBFTitle\r\n0\r\nline one\r\n\r\n  - item\r\n",
    "Only a title",
    "\xEF\xBB\xBF\xEF\xBB\xBFT\r\n7\r\n\xEF\xBB\xBFzero width\r\n",
    "T\n3\nunix\nends\n",
    "T\r0\rold mac\r",
    "\xFF\xFE" "9\0\r\0\n\0" "8\0\r\0\n\0",
    "\xFE\xFF\0" "9\0\r\0\n",
    "937\r\n547\r\n-8\r\n-31\r\nmaxed\r\n",
    "2147483647\r\n-2147483648\r\n40000\r\n0\r\nrestored\r\n",
    "Segoe UI\r\n100000\r\n",
    "caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x97\x8F \xED\xA0\x80 \xC3\x28\r\n",
};

[[noreturn]] void fail(const char* what, const QByteArray& input)
{
    std::fprintf(stderr, "fuzz_readers: %s\ninput (%lld bytes): %s\n", what, static_cast<long long>(input.size()),
                 input.toHex().constData());
    std::abort();
}

QByteArray mutate(QByteArray bytes, std::mt19937& random)
{
    static const char* const pieces[] = {"\r\n", "\r", "\n", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xED\xA0\x80",
                                         "\xF0\x9F\x98\x80", "\xC3", "\x80", "-", "2147483647", "0", " ", "\0"};
    const int steps = 1 + int(random() % 8);
    for (int i = 0; i < steps; ++i) {
        const qsizetype at = bytes.isEmpty() ? 0 : qsizetype(random() % (bytes.size() + 1));
        switch (random() % 5) {
        case 0:
            if (at < bytes.size())
                bytes[at] = char(random());
            break;
        case 1:
            bytes.insert(at, char(random()));
            break;
        case 2:
            if (!bytes.isEmpty())
                bytes.remove(at, qsizetype(1 + random() % 4));
            break;
        case 3: {
            const char* piece = pieces[random() % std::size(pieces)];
            bytes.insert(at, piece, piece[0] == '\0' ? 1 : qsizetype(std::strlen(piece)));
            break;
        }
        default:
            if (bytes.size() < 4096)
                bytes.append(bytes.mid(at, 64));
            break;
        }
    }
    return bytes;
}

// The bytes a save writes: the mark, then a title line, an icon line in plain decimal and the
// text lines, each ended by CR LF and no other line break. (A single empty text line is the
// exception: the editor shows it as an empty box, which saves as no line.)
bool inSavedForm(const QByteArray& input, const tavrel::document& doc)
{
    if (!input.startsWith("\xEF\xBB\xBF") || !input.endsWith("\r\n") || doc.data.size() < 2)
        return false;
    if (doc.data.at(1) != QString::number(doc.icon))
        return false;
    if (doc.data.size() == 3 && doc.data.at(2).isEmpty())
        return false;
    const QByteArray withoutCrLf = input.mid(3).replace("\r\n", "");
    return !withoutCrLf.contains('\r') && !withoutCrLf.contains('\n');
}

void check(const QByteArray& input)
{
    // Text decoding and line splitting never crash; the strict reader refuses exactly what is
    // not UTF-8.
    const QStringList lines = plat::SplitLines(plat::DecodeText(input));
    const bool strictOk = [&] {
        try {
            plat::DecodeTextStrictUtf8(input, QStringLiteral("fuzz"));
            return true;
        } catch (const plat::EEncodingError&) {
            return false;
        }
    }();
    const QByteArray body = input.startsWith("\xEF\xBB\xBF") ? input.mid(3) : input;
    if (strictOk != (plat::FindInvalidUtf8(body) < 0))
        fail("the strict reader and the validity check disagree", input);

    // Settings: parsing and clamping whatever the file holds.
    if (const std::optional<tavrel::TFormSizes> sizes = tavrel::ParseFormSizes(lines)) {
        const QRect bounds = tavrel::ClampFormBounds(*sizes, {QRect(0, 0, 1920, 1080)}, QSize(800, 500), QSize(937, 547));
        if (bounds.width() < 800 || bounds.width() > 1920 || bounds.height() < 500 || bounds.height() > 1080)
            fail("clamped bounds out of range", input);
    }
    const tavrel::TFontOptions font = tavrel::ParseFontOptions(lines);
    if (font.Size && (*font.Size < tavrel::MinFontSize || *font.Size > tavrel::MaxFontSize))
        fail("font size out of range", input);

    // A document: read, then saved from what the editor shows. A file already in the saved form
    // (mark, CR LF after every line, an icon line) comes back byte for byte.
    const tavrel::document doc = tavrel::MakeDocument(QStringLiteral("fuzz.doc"), input);
    if (doc.unreadable != !strictOk)
        fail("the document reader and the strict reader disagree", input);
    if (doc.unreadable)
        return;
    const QByteArray saved = tavrel::EncodeDocumentSave(doc.name, doc.icon, tavrel::MemoLines(doc.data.JoinedFrom(2)));
    if (inSavedForm(input, doc) && saved != input)
        fail("a saved document does not come back byte for byte", input);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 seconds = argc > 1 ? std::atoll(argv[1]) : 60;
    const unsigned seed = argc > 2 ? unsigned(std::atoll(argv[2])) : std::random_device{}();
    std::printf("fuzz_readers: %lld seconds, seed %u\n", static_cast<long long>(seconds), seed);
    std::fflush(stdout);
    std::mt19937 random(seed);
    QList<QByteArray> corpus(std::begin(Seeds), std::end(Seeds));
    for (const QByteArray& input : corpus)
        check(input);
    QElapsedTimer clock;
    clock.start();
    qint64 runs = 0;
    while (clock.elapsed() < seconds * 1000) {
        const QByteArray input = mutate(corpus[qsizetype(random() % corpus.size())], random);
        check(input);
        ++runs;
        // Keep a few mutants as parents, so the inputs wander away from the seeds.
        if (runs % 64 == 0 && corpus.size() < 512)
            corpus.append(input);
    }
    std::printf("fuzz_readers: %lld inputs, no fault\n", static_cast<long long>(runs));
    return 0;
}
