/*
 * Opens PDFs with poppler for drawing and text, throwing loadFailed when poppler cannot read or
 * unlock them. openUnlessEmpty asks qpdf, after poppler refuses a file, whether that file simply
 * has no pages, and returns nullptr for it instead of an error.
 */
#include "Converters/Pdf/PopplerDocument.h"

#include "Converters/ConversionError.h"
#include "Converters/Pdf/QpdfFiles.h"
#include "Platform/PdfOpening.h"

namespace vantory::PopplerDocument {

namespace {

void ignoreMessage(const std::string&, void*)
{
}

void silencePoppler()
{
    // The function-local static installs the silent handler once, thread-safely, however many
    // documents are opened.
    static const bool silenced = [] {
        poppler::set_debug_error_function(ignoreMessage, nullptr);
        return true;
    }();
    (void)silenced;
}

} // namespace

std::unique_ptr<poppler::document> open(const std::filesystem::path& url, const std::string& password)
{
    silencePoppler();
    // The same converted password is tried as both owner and user password.
    const std::string bytes = pdfPasswordBytes(password);
    std::unique_ptr<poppler::document> document(poppler::document::load_from_file(url.string(), bytes, bytes));
    if (!document)
        throw ConversionError::loadFailed(url, "poppler could not read the document");
    if (document->is_locked())
        throw ConversionError::loadFailed(url, "poppler could not unlock the document");
    return document;
}

std::unique_ptr<poppler::document> openUnlessEmpty(const std::filesystem::path& url)
{
    try {
        auto document = open(url);
        // A document that opens with zero pages also gives nullptr.
        return document->pages() > 0 ? std::move(document) : nullptr;
    } catch (const ConversionError&) {
        // If qpdf opens the file and finds no page, poppler's refusal meant emptiness; otherwise
        // poppler's error is rethrown.
        const PdfOpening opening = openPDF(url, "");
        if (opening.outcome == PdfOpenOutcome::opened && QpdfFiles::holdsNoPage(*opening.pdf))
            return nullptr;
        throw;
    }
}

} // namespace vantory::PopplerDocument
