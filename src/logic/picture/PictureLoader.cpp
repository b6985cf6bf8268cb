// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/picture/PictureLoader.h"

#include "metafile/MetafileProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include <optional>

#include <sys/resource.h>

namespace {

// Loads one picture file without blocking the caller: start() checks the name, the file and, for
// raster kinds, the header, then hands the open descriptor to a helper process that decodes it.
// The answer returns through the event loop to helperAnswered(), which turns it into a picture or
// a Russian error text. Refusals and answers alike end in complete(), which stores the result,
// releases the helper and the file, and emits finished() once. The helper is either a kept one
// shared between loadings or one owned by this loading. The functions at the end find the helper
// program and set Qt's own decoding limit.
enum class Kind { Unknown, Gif, Jpeg, Bmp, Ico, Png, Webp, Tiff, Emf, Wmf };

Kind kindOf(const QString& path) {
    // Only the part after the last dot counts, in any letter case: "map.old.PNG" gives Png, and a
    // name without a dot gives Unknown.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"gif")
        return Kind::Gif;
    if (suffix == u"jpg" || suffix == u"jpeg")
        return Kind::Jpeg;
    if (suffix == u"bmp")
        return Kind::Bmp;
    if (suffix == u"ico")
        return Kind::Ico;
    if (suffix == u"png")
        return Kind::Png;
    if (suffix == u"webp")
        return Kind::Webp;
    if (suffix == u"tif" || suffix == u"tiff")
        return Kind::Tiff;
    if (suffix == u"emf")
        return Kind::Emf;
    if (suffix == u"wmf")
        return Kind::Wmf;
    return Kind::Unknown;
}

picture::RasterKind rasterKind(Kind kind) {
    switch (kind) {
    case Kind::Gif:
        return picture::RasterKind::Gif;
    case Kind::Jpeg:
        return picture::RasterKind::Jpeg;
    case Kind::Bmp:
        return picture::RasterKind::Bmp;
    case Kind::Png:
        return picture::RasterKind::Png;
    case Kind::Webp:
        return picture::RasterKind::Webp;
    case Kind::Tiff:
        return picture::RasterKind::Tiff;
    // Ico shares this branch with Unknown and the metafile kinds, which must not be passed in:
    // start() refuses the first and skips the header check for the others.
    default:
        return picture::RasterKind::Ico;
    }
}

// The helper's word for the kind.
QString helperKind(Kind kind) {
    switch (kind) {
    case Kind::Gif:
        return QStringLiteral("gif");
    case Kind::Jpeg:
        return QStringLiteral("jpeg");
    case Kind::Bmp:
        return QStringLiteral("bmp");
    case Kind::Ico:
        return QStringLiteral("ico");
    case Kind::Png:
        return QStringLiteral("png");
    case Kind::Webp:
        return QStringLiteral("webp");
    case Kind::Tiff:
        return QStringLiteral("tiff");
    case Kind::Emf:
        return QStringLiteral("emf");
    // Wmf ends here; Unknown would too, but start() has refused it before asking for a word.
    default:
        return QStringLiteral("wmf");
    }
}

namespace reason {
QString unsupported() {
    return QStringLiteral("Изображения этого типа не загружаются. Поддерживаются файлы GIF, "
                          "JPEG (.jpg, .jpeg), BMP, ICO, PNG, WebP, TIFF (.tif, .tiff), EMF и "
                          "WMF.");
}
QString notFound() {
    return QStringLiteral("Файл не найден.");
}
// Qt takes file names as UTF-8 text; bytes that are none (a Latin-1 "é", say) arrive as U+FFFD,
// and the name no longer leads to the file.
QString unreadableName() {
    return QStringLiteral("Имя файла не удаётся прочитать: в нём есть байты, которые не "
                          "являются текстом в кодировке UTF-8 (на их месте знак «\uFFFD»). "
                          "Переименуйте файл.");
}
QString unreadable() {
    return QStringLiteral("Файл не удаётся прочитать.");
}
QString empty() {
    return QStringLiteral("Файл пуст.");
}
QString damaged() {
    return QStringLiteral("Файл повреждён или не является изображением этого типа.");
}
QString truncated() {
    return QStringLiteral("Файл обрезан: данные изображения обрываются раньше конца.");
}
QString zeroSize() {
    return QStringLiteral("Ширина или высота изображения равна нулю.");
}
QString tooLarge() {
    return QStringLiteral("Изображение слишком велико: в нём больше 100 миллионов точек.");
}
// Used when the header gave the dimensions; the text without numbers serves when only the helper's
// answer code tells of the excess.
QString tooLarge(qint64 width, qint64 height) {
    return QStringLiteral("Изображение слишком велико: %1 × %2 точек, больше 100 миллионов.")
        .arg(width)
        .arg(height);
}
// The picture's memory counts as a file against the limit; that limit is what is short.
QString fileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    return QStringLiteral("Изображение не помещается в предел размера файла, заданный программе "
                          "(ulimit -f): %1 КБ. Увеличьте или снимите этот предел.")
        .arg(QLocale(QLocale::Russian).toString(qint64(limit.rlim_max / 1024)));
}
QString noMemory() {
    return QStringLiteral("Недостаточно памяти для изображения.");
}
// The helper reads every kind; the texts name it by what it read this time.
QString helperMissing(bool metafile, const QString& program) {
    return QStringLiteral("Не найдена программа чтения %1: %2")
        .arg(metafile ? QStringLiteral("метафайлов") : QStringLiteral("изображений"),
             QDir::toNativeSeparators(program));
}
QString helperNotStarted(bool metafile, const QString& program) {
    return QStringLiteral("Не удалось запустить программу чтения %1: %2")
        .arg(metafile ? QStringLiteral("метафайлов") : QStringLiteral("изображений"),
             QDir::toNativeSeparators(program));
}
QString helperCrashed(bool metafile) {
    return QStringLiteral("Программа чтения %1 аварийно завершилась: файл, вероятно, повреждён.")
        .arg(metafile ? QStringLiteral("метафайлов") : QStringLiteral("изображений"));
}
// Up to three significant digits are shown, so 10000 ms reads "10" and 2500 ms reads "2,5".
QString helperTimedOut(bool metafile, int timeoutMs) {
    return QStringLiteral("Чтение %1 прервано: оно длилось дольше %2 с; файл, "
                          "вероятно, повреждён.")
        .arg(metafile ? QStringLiteral("метафайла") : QStringLiteral("изображения"),
             QLocale(QLocale::Russian).toString(timeoutMs / 1000.0, 'g', 3));
}
QString noSharedMemory() {
    return QStringLiteral("Не удалось выделить память для изображения.");
}
QString helperBadOutput(bool metafile) {
    return QStringLiteral("Программа чтения %1 вернула неверный результат.")
        .arg(metafile ? QStringLiteral("метафайлов") : QStringLiteral("изображений"));
}
QString cancelled() {
    return QStringLiteral("Загрузка отменена.");
}
} // namespace reason

// Path and reason go in through one arg() call, so a "%2" inside a file name stays as it is
// instead of being taken for a placeholder.
PictureLoadResult failure(const QString& path, const QString& why) {
    return PictureLoadResult::failure(
        QStringLiteral("Не удалось загрузить изображение поля кроссворда.\nФайл: %1\n%2")
            .arg(QDir::toNativeSeparators(path), why));
}

// The raster kind whose signature the bytes carry, tried when the name's kind does not fit:
// pictures saved from a browser or a phone often carry another kind's extension (a JPEG named
// ".png"). The icon's signature, the weakest, comes last.
std::optional<Kind> kindOfContent(const uchar* bytes, qint64 size) {
    for (const Kind kind :
         {Kind::Png, Kind::Jpeg, Kind::Gif, Kind::Bmp, Kind::Webp, Kind::Tiff, Kind::Ico})
        if (picture::rasterHeader(rasterKind(kind), bytes, size).recognised)
            return kind;
    // With no match the caller keeps the kind from the name, and its unrecognised header leads to
    // the "damaged" text.
    return std::nullopt;
}

// Refuses a raster file from its header alone, before anything is decoded or allocated;
// an empty text when the header lets it through. A file whose bytes are another raster kind
// than its name says is read as that kind (`kind` then names it).
QString refusalFromHeader(QFile& file, Kind& kind) {
    const qint64 size = file.size();
    // Maps the whole file, so the header reader can look at any part of it without a copy. start()
    // has already turned away empty files, which cannot be mapped.
    const uchar* bytes = file.map(0, size);
    if (bytes == nullptr)
        return reason::unreadable();
    // The name's kind is tried first; the contents are searched for another kind only when that
    // fails.
    picture::RasterHeader header = picture::rasterHeader(rasterKind(kind), bytes, size);
    if (!header.recognised) {
        if (const std::optional<Kind> content = kindOfContent(bytes, size)) {
            kind = *content;
            // Read again under the new kind, so that the dimensions and completeness tested below
            // belong to the kind returned to the caller.
            header = picture::rasterHeader(rasterKind(kind), bytes, size);
        }
    }
    // The mapping is gone after this, so the checks below use only the values held in header.
    // unmap() takes a non-const pointer, hence the cast.
    file.unmap(const_cast<uchar*>(bytes));
    if (!header.recognised)
        return reason::damaged();
    if (header.width == 0 || header.height == 0)
        return reason::zeroSize();
    // A negative dimension passes both this test and the one for zero; such a header is then
    // judged by its completeness alone.
    if (header.width > 0 && header.height > 0 &&
        picture::tooManyPixels(header.width, header.height))
        return reason::tooLarge(header.width, header.height);
    // Tested last, so a cut-off file that is also too large is reported as too large.
    if (!header.complete)
        return reason::truncated();
    return {};
}

bool usableProgram(const QString& path) {
    const QFileInfo info(path);
    // A folder usually has the execute permission too, so that permission alone would not do.
    return info.isFile() && info.isExecutable();
}

} // namespace

PictureLoading::PictureLoading(const QString& path, const PictureLoaderOptions& options,
                               QObject* parent)
    : QObject(parent), path_(path), options_(options) {}

// The helper is borrowed, not owned: it must outlive this loading, which calls it through the
// stored pointer, from the destructor as well.
PictureLoading::PictureLoading(const QString& path, picture::HelperProcess& helper,
                               const PictureLoaderOptions& options, QObject* parent)
    : QObject(parent), path_(path), options_(options), kept_(&helper) {}

PictureLoading::~PictureLoading() {
    // The helper must not go on reading a descriptor that closes with this loading.
    if (helper_ != nullptr)
        helper_->cancel(helperLoading_);
}

// Takes effect once; later calls return at once. No outcome is delivered from inside this call,
// since refusals are queued and the helper queues its answers, so a caller may still connect to
// finished() right after it.
void PictureLoading::start() {
    if (started_)
        return;
    started_ = true;
    Kind kind = kindOf(path_);
    // Fixed from the name, before the header check can change kind. It stays right, because that
    // check can only swap one raster kind for another.
    metafile_ = kind == Kind::Emf || kind == Kind::Wmf;
    // The first failing check supplies the text, and an empty text means go on. Capturing by
    // reference lets refusalFromHeader() correct kind for the request below.
    const QString refusal = [&]() -> QString {
        if (kind == Kind::Unknown)
            return reason::unsupported();
        const QFileInfo info(path_);
        // The replacement character matters only once the file is not found; a file whose name
        // really contains it still loads.
        if (!info.exists())
            return path_.contains(QChar::ReplacementCharacter) ? reason::unreadableName()
                                                               : reason::notFound();
        file_.setFileName(path_);
        // isFile() comes first, so a folder or a named pipe is refused without being opened;
        // opening a pipe could block until something writes to it.
        if (!info.isFile() || !file_.open(QIODevice::ReadOnly))
            return reason::unreadable();
        if (file_.size() == 0)
            return reason::empty();
        // The helper reads the file checked here, whatever becomes of its name meanwhile.
        return metafile_ ? QString() : refusalFromHeader(file_, kind);
    }();
    if (!refusal.isEmpty()) {
        // Queued with this object as context, so the call is dropped if the loading is destroyed
        // first.
        QMetaObject::invokeMethod(
            this, [this, refusal] { complete(failure(path_, refusal)); }, Qt::QueuedConnection);
        return;
    }
    const QString program = helperProgram(options_);
    // Checked ahead of the start, so that a missing program gets its own message instead of the
    // general one for a failed start.
    if (!usableProgram(program)) {
        QMetaObject::invokeMethod(
            this,
            [this, program] {
                complete(failure(path_, reason::helperMissing(metafile_, program)));
            },
            Qt::QueuedConnection);
        return;
    }
    picture::HelperRequest request;
    request.program = program;
    request.kind = helperKind(kind);
    // Only the descriptor's number is passed on; file_ still owns it and must stay open until the
    // helper has answered. complete() closes it.
    request.picture = file_.handle();
    request.startTimeoutMs = options_.startTimeoutMs;
    request.timeoutMs = options_.timeoutMs;
    // A HelperProcess takes one loading at a time, so a busy kept helper is left to its work and
    // this loading gets one of its own, which ends with it.
    if (kept_ == nullptr || kept_->isLoading()) {
        own_ = std::make_unique<picture::HelperProcess>();
        helper_ = own_.get();
    } else {
        helper_ = kept_;
    }
    // The number lets cancel() and the destructor end this loading and no later one on a shared
    // helper. Even an immediate failure is answered through the event loop, so the number is
    // stored before the callback runs.
    helperLoading_ = helper_->load(
        request, this, [this](const picture::HelperAnswer& answer) { helperAnswered(answer); });
}

void PictureLoading::cancel() {
    if (finished_ || cancelled_)
        return;
    // Set before the helper is told: a picture whose answer is already queued can no longer be
    // cancelled there, but complete() sees the flag and reports a cancelled loading all the same.
    cancelled_ = true;
    if (helper_ != nullptr)
        helper_->cancel(helperLoading_);
    // A refusal already on its way still ends the loading, as cancelled.
}

void PictureLoading::complete(const PictureLoadResult& result) {
    // Whichever ending arrives first counts, so finished() is emitted once.
    if (finished_)
        return;
    finished_ = true;
    helper_ = nullptr;
    // Ends a helper of our own. The answer being handled stays valid, because the queued call
    // holds it, not the helper.
    own_.reset();
    file_.close();
    // Stored before the signal, so that listeners find the result in place.
    result_ = cancelled_ ? failure(path_, reason::cancelled()) : result;
    emit finished();
}

void PictureLoading::helperAnswered(const picture::HelperAnswer& answer) {
    using Outcome = picture::HelperAnswer::Outcome;
    helper_ = nullptr; // its loading is over
    const QString program = helperProgram(options_);
    // First how the exchange with the helper went; only an actual answer goes on to its code
    // below.
    switch (answer.outcome) {
    case Outcome::Cancelled:
        return complete(failure(path_, reason::cancelled()));
    case Outcome::NotStarted:
        return complete(failure(path_, reason::helperNotStarted(metafile_, program)));
    case Outcome::TimedOut:
        return complete(failure(path_, reason::helperTimedOut(metafile_, options_.timeoutMs)));
    case Outcome::Crashed:
        return complete(failure(path_, reason::helperCrashed(metafile_)));
    case Outcome::NoOutput:
        return complete(failure(path_, reason::noSharedMemory()));
    case Outcome::Answered:
        break;
    }
    switch (answer.code) {
    case metafile::Rendered:
        // The helper reported success, but what it left in the shared memory did not pass as a
        // picture.
        if (answer.picture.isNull())
            return complete(failure(path_, reason::helperBadOutput(metafile_)));
        return complete(answer.picture);
    case metafile::Damaged:
        return complete(failure(path_, reason::damaged()));
    case metafile::TooLarge:
        return complete(failure(path_, reason::tooLarge()));
    case metafile::ZeroSize:
        return complete(failure(path_, reason::zeroSize()));
    case metafile::NoMemory:
        return complete(failure(path_, reason::noMemory()));
    case metafile::Truncated:
        return complete(failure(path_, reason::truncated()));
    case metafile::FileSizeLimit:
        return complete(failure(path_, reason::fileSizeLimit()));
    // Also takes the -1 that HelperProcess gives for an answer it cannot accept.
    default:
        return complete(failure(path_, reason::helperBadOutput(metafile_)));
    }
}

QStringList helperCandidates(const QString& programDir) {
    const QDir dir(programDir);
    // In order of preference. For a program in /opt/app/bin the first is
    // /opt/app/libexec/vetroslov/vetroslov-metafile, the second lies beside the program.
    return {
        QDir::cleanPath(dir.filePath(QStringLiteral("../libexec/vetroslov/vetroslov-metafile"))),
        dir.filePath(QStringLiteral("vetroslov-metafile"))};
}

QString chooseHelper(const QStringList& candidates,
                     const std::function<bool(const QString&)>& usable) {
    for (const QString& candidate : candidates) {
        if (usable(candidate))
            return candidate;
    }
    // With none usable the first candidate is returned anyway, so that the error message can name
    // a path; an empty list gives an empty string.
    return candidates.value(0);
}

QString defaultHelperPath() {
    // applicationDirPath() needs the application object to exist already.
    return chooseHelper(helperCandidates(QCoreApplication::applicationDirPath()), usableProgram);
}

QString helperProgram(const PictureLoaderOptions& options) {
    // A helper set in the options is taken unchecked, with no fallback to the default; start()
    // tests whether it can be run.
    return options.helper.isEmpty() ? defaultHelperPath() : options.helper;
}

void setPictureAllocationLimit() {
    // The limit is static in QImageReader and counted in megabytes, so one call covers the readers
    // of the whole program.
    QImageReader::setAllocationLimit(metafile::AllocationLimitMb);
}
