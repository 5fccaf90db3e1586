/*
 * Carries out the PDF actions of the dispatch table: image to PDF, both merges, pages to PNG,
 * locking, unlocking and text extraction. Each entry point picks an output name in the output
 * folder and runs its work inside translatingPdfErrors, so library failures reach the user as
 * errors naming a file. qpdf reads documents for copying, encrypting and merging, and poppler
 * reads them for drawing pages and extracting text. Writes go through QpdfFiles or an atomic
 * OutputFile. When a lock or unlock write fails with a ConversionError, the document is written
 * again as a copy rebuilt from its pages.
 */
#include "Converters/Pdf/PDFProcessor.h"

#include "Converters/ConversionCancelled.h"
#include "Converters/ConversionError.h"
#include "Converters/Image/PictureBudget.h"
#include "Converters/OutputFile.h"
#include "Converters/OutputNaming.h"
#include "Converters/Pdf/DocumentText.h"
#include "Converters/Pdf/ImagePageBuilder.h"
#include "Converters/Pdf/PageMemoryBudget.h"
#include "Converters/Pdf/PageWorkers.h"
#include "Converters/Pdf/PdfLibraryErrors.h"
#include "Converters/Pdf/PdfPageCopier.h"
#include "Converters/Pdf/PdfPageRenderer.h"
#include "Converters/Pdf/PopplerDocument.h"
#include "Converters/Pdf/QpdfFiles.h"
#include "Converters/RowAdapters.h"
#include "Models/ActionIds.h"
#include "Platform/InputFile.h"
#include "Platform/PathNames.h"
#include "Platform/PdfOpening.h"
#include "Platform/PlatformError.h"
#include "Platform/Utf8Text.h"

#include <poppler/cpp/poppler-page.h>
#include <qpdf/PDFVersion.hh>

#include <algorithm>
#include <functional>
#include <mutex>

namespace vantory::PDFProcessor {

namespace {

// Past this many inputs, merged documents are opened only while they are read.
constexpr size_t maxOpenMergeInputs = 200;
// Soft masks (image transparency) need PDF 1.4.
constexpr const char* imageDocumentVersion = "1.4";

// A document built here that ends up with no pages is reported as a failed write of `output`;
// requireSomePage is the check for documents that were read.
void requirePages(QPDF& pdf, const std::filesystem::path& output)
{
    if (pdf.getAllPages().empty())
        throw QpdfFiles::writeFailed(output);
}

// A document with nothing to lock, copy or merge says so; one whose page tree cannot be
// read is left to the write, which rebuilds it or fails.
void requireSomePage(QPDF& pdf)
{
    if (QpdfFiles::holdsNoPage(pdf))
        throw ConversionError::noPages();
}

void writeImagesAsPDF(const std::vector<std::filesystem::path>& urls, const std::filesystem::path& output,
                      const std::stop_token& stop = {})
{
    QPDF pdf;
    // emptyPDF gives a fresh document with no pages to append to.
    pdf.emptyPDF();
    ImagePageBuilder pages(pdf, stop);
    for (const auto& url : urls) {
        // Cancelling is checked between images; during the write, each provider checks it again as
        // its stream starts.
        throwIfStopped(stop);
        pages.append(url);
    }
    requirePages(pdf, output);
    try {
        QpdfFiles::write(
            pdf, output, [](QPDFWriter& writer) { writer.setMinimumPDFVersion(imageDocumentVersion); }, "", stop);
    } catch (const ConversionError&) {
        // When a provider noted a file, the failed write is reported as that image failing to
        // load, so the user sees which input was bad.
        if (const auto image = pages.failedImage())
            throw ConversionError::loadFailed(*image, "its pixels could not be read while the PDF was written");
        throw;
    }
}

std::string pageImageInfix(int pageCount, int index)
{
    // A document with a single page keeps the plain stem; page index 0 of several gets "_page1".
    return pageCount == 1 ? "" : "_page" + std::to_string(index + 1);
}

void writeFile(const std::filesystem::path& output, std::string_view bytes)
{
    // Atomic mode writes under a temporary name and moves the file into place on commit; without a
    // commit, the destructor removes what was written.
    OutputFile file(output, OutputFile::Mode::atomic);
    file.append(bytes);
    file.commit();
}

// The file's bytes, copied whole (a byte-order mark included), when they are UTF-8;
// empty otherwise or when the file cannot be read.
std::string utf8FileBytes(const std::filesystem::path& path)
{
    try {
        std::string bytes = readFileBytes(path);
        // Text that is not valid UTF-8 counts as no text, which extractText turns into
        // noTextContent.
        return isValidUTF8(bytes) ? bytes : std::string();
    } catch (const PlatformError&) {
        return {};
    }
}

std::unique_ptr<QPDF> openForUnlocking(const std::filesystem::path& url, const std::string& password)
{
    try {
        // The first try uses an empty password, so a file that opens without one never needs the
        // password given.
        return QpdfFiles::open(url, "", ConversionError::incorrectPassword());
    } catch (const ConversionError& error) {
        // Any failure other than a wrong password, or having no password to try, goes on to the
        // caller.
        if (error.kind() != ConversionError::Kind::incorrectPassword || password.empty())
            throw;
    }
    // The second try uses the user's password; a wrong one throws incorrectPassword.
    return QpdfFiles::open(url, password, ConversionError::incorrectPassword());
}

using WriterSettings = std::function<void(QPDFWriter&)>;

// A new document holding every page of `source`, for a damaged document that qpdf reads
// but cannot write whole; what hangs off the catalog, such as bookmarks, is lost.
void writeRebuiltFromPages(QPDF& source, const std::filesystem::path& output, const WriterSettings& settings,
                           const std::string& password)
{
    QPDF rebuilt;
    rebuilt.emptyPDF();
    try {
        // Any failure while copying pages is reported as the write failing.
        PdfPageCopier(rebuilt).appendPagesOf(source);
    } catch (const std::exception&) {
        throw QpdfFiles::writeFailed(output);
    }
    requirePages(rebuilt, output);
    QpdfFiles::write(rebuilt, output, settings, password, {}, QpdfFiles::Reopening::always);
}

// The document as it is, or, when what qpdf writes of it does not open, rebuilt from its pages.
void writeWholeOrRebuilt(QPDF& pdf, const std::filesystem::path& output, const WriterSettings& settings,
                         const std::string& password = "")
{
    try {
        QpdfFiles::write(pdf, output, settings, password);
    } catch (const ConversionError&) {
        // Any ConversionError from the plain write leads to the page rebuild; a failure of the
        // rebuild itself goes to the caller.
        writeRebuiltFromPages(pdf, output, settings, password);
    }
}

} // namespace

void imageToPDF(const std::filesystem::path& url, const std::filesystem::path& outputFolder)
{
    // Errors name the input; the single image becomes a one-page document.
    translatingPdfErrors(url,
                         [&] { writeImagesAsPDF({url}, OutputNaming::uniqueURL(outputFolder, OutputNaming::stem(url), "pdf")); });
}

void mergeImagesToPDF(const std::vector<std::filesystem::path>& urls, const std::filesystem::path& outputFolder,
                      std::stop_token stop)
{
    // Merged outputs take the stem "merged", and their errors name the output, since no single
    // input is to blame.
    const auto output = OutputNaming::uniqueURL(outputFolder, "merged", "pdf");
    translatingPdfErrors(output, [&] { writeImagesAsPDF(urls, output, stop); });
}

void mergePDFs(const std::vector<std::filesystem::path>& urls, const std::filesystem::path& outputFolder, std::stop_token stop)
{
    const auto output = OutputNaming::uniqueURL(outputFolder, "merged", "pdf");
    translatingPdfErrors(output, [&] {
        QPDF merged;
        merged.emptyPDF();
        PdfPageCopier copier(merged);
        // The cut is strict: 201 inputs keep their files closed between reads, while 200 stay
        // open.
        const bool keepFilesClosed = urls.size() > maxOpenMergeInputs;
        // Every source is kept alive until the write, as the merged document is written from their
        // objects.
        std::vector<std::unique_ptr<QPDF>> sources;
        // The version starts at 1.3 and rises to the newest input's; inputs of 1.4 and 1.7 give
        // 1.7.
        PDFVersion newestVersion(1, 3);
        for (const auto& url : urls) {
            throwIfStopped(stop);
            // A failure to open is reported as this input failing to load.
            sources.push_back(QpdfFiles::open(url, "", ConversionError::loadFailed(url), keepFilesClosed));
            try {
                copier.appendPagesOf(*sources.back());
                newestVersion = std::max(newestVersion, sources.back()->getVersionAsPDFVersion());
            } catch (const std::exception& error) {
                // A failure while copying is blamed on the input being copied.
                throw ConversionError::loadFailed(url, error.what());
            }
        }
        // Every input may have been without pages, which leaves nothing to write.
        requireSomePage(merged);
        // The pages may use features of the newest input's version.
        QpdfFiles::write(
            merged, output, [&](QPDFWriter& writer) { writer.setMinimumPDFVersion(newestVersion); }, "", stop);
    });
}

void pdfToImages(const std::filesystem::path& url, const std::filesystem::path& outputFolder, std::stop_token stop)
{
    translatingPdfErrors(url, [&] {
        // A document without pages writes nothing, and that is all there is to do.
        const auto document = PopplerDocument::openUnlessEmpty(url);
        if (!document)
            return;
        const int count = document->pages();
        int written = 0;
        std::mutex publishing;
        // However many threads draw, the pages in progress share one job's memory.
        PageMemoryBudget budget(PictureBudget::bytes);
        // The callback may run on several threads; `written` changes only while `publishing` is
        // held.
        PageWorkers::forEachPage(url, *document, stop, [&](poppler::document& pages, int index) {
            const std::unique_ptr<poppler::page> page(pages.create_page(index));
            // A page that poppler cannot create is skipped; it matters only if no page at all gets
            // written.
            if (!page)
                return;
            // The page's estimated memory is held from the shared budget for as long as `memory`
            // lives, that is, until this page is done.
            const PageMemoryBudget::Share memory(budget, PdfPageRenderer::memoryFor(*page));
            // A stop noticed here skips drawing; throwIfStopped after the loop then reports the
            // cancel.
            if (stop.stop_requested())
                return;
            const PdfPageRenderer::Png png = PdfPageRenderer::renderPng(*page);
            // A page that could not be drawn is skipped, just like one that could not be created.
            if (!png.bytes)
                return;
            // One page is published at a time, so a cancel lets through at most the page
            // being moved into place; a page drawn while the batch was cancelled is not published.
            const std::lock_guard lock(publishing);
            throwIfStopped(stop);
            writeFile(OutputNaming::uniqueURL(outputFolder, OutputNaming::stem(url), pageImageInfix(count, index), "png"),
                      std::string_view(static_cast<const char*>(png.bytes.get()), png.size));
            ++written;
        });
        // Cancelling is checked before the page count, so a stopped batch is reported as
        // cancelled, not as failed.
        throwIfStopped(stop);
        // This is reached when every page failed to be created or drawn.
        if (written == 0)
            throw ConversionError::loadFailed(url, "no page could be drawn");
    });
}

void lockPDF(const std::filesystem::path& url, const std::string& password, const std::filesystem::path& outputFolder)
{
    translatingPdfErrors(url, [&] {
        // An empty password fails before the file is even read.
        if (password.empty())
            throw ConversionError::encryptionFailed();
        // The file is opened with no password; an input that needs one is reported as already
        // protected.
        const auto pdf = QpdfFiles::open(url, "", ConversionError::alreadyProtected());
        requireSomePage(*pdf);
        const auto output = OutputNaming::uniqueURL(outputFolder, OutputNaming::stem(url), "_locked", "pdf");
        // The same bytes serve as both the user and the owner password.
        const std::string stored = pdfPasswordBytes(password);
        writeWholeOrRebuilt(
            *pdf, output,
            [&](QPDFWriter& writer) {
                // R6 is AES-256 encryption; every permission flag is true, so the password is
                // needed to open the file, not to print or copy it.
                writer.setR6EncryptionParameters(stored.c_str(), stored.c_str(), true, true, true, true, true, true,
                                                 qpdf_r3p_full, true);
            },
            password);
    });
}

void unlockPDF(const std::filesystem::path& url, const std::string& password, const std::filesystem::path& outputFolder)
{
    translatingPdfErrors(url, [&] {
        const auto pdf = openForUnlocking(url, password);
        requireSomePage(*pdf);
        const auto output = OutputNaming::uniqueURL(outputFolder, OutputNaming::stem(url), "_unlocked", "pdf");
        // setPreserveEncryption(false) writes the document with no encryption at all.
        writeWholeOrRebuilt(*pdf, output, [](QPDFWriter& writer) { writer.setPreserveEncryption(false); });
    });
}

void extractText(const std::filesystem::path& url, const std::filesystem::path& outputFolder)
{
    translatingPdfErrors(url, [&] {
        // Because the file is atomic, a document with no text leaves nothing at the final name.
        OutputFile output(OutputNaming::uniqueURL(outputFolder, OutputNaming::stem(url), "txt"), OutputFile::Mode::atomic);
        bool hasText = false;
        // The kind of input is judged by its extension: a .pdf is read page by page through
        // poppler, and any other file is taken as text.
        if (OutputNaming::normalize(pathExtension(url)) == "pdf") {
            hasText = DocumentText::appendPdfText(url, output);
        } else {
            const std::string text = utf8FileBytes(url);
            hasText = !text.empty();
            if (hasText)
                output.append(text);
        }
        if (!hasText)
            throw ConversionError::noTextContent();
        // The commit comes only after text was found; otherwise the OutputFile's destructor
        // removes the partly written file.
        output.commit();
    });
}

DispatchTable rows()
{
    // The merges take every input at once and are listed under wholeBatchOperations; every other
    // action takes one file at a time.
    return {.fileOperations =
                {
                    {ActionIds::imageToPdf, serialRow(imageToPDF)},
                    {ActionIds::pdfToImages, serialRow(pdfToImages)},
                    {ActionIds::lockPdf, serialRow(lockPDF)},
                    {ActionIds::unlockPdf, serialRow(unlockPDF)},
                    {ActionIds::extractText, serialRow(extractText)},
                },
            .wholeBatchOperations = {
                {ActionIds::mergeImagesToPdf, wholeBatchRow(mergeImagesToPDF)},
                {ActionIds::mergePdfs, wholeBatchRow(mergePDFs)},
            }};
}

} // namespace vantory::PDFProcessor
