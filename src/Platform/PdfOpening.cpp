/*
 * Opens a PDF with qpdf and sorts the result into opened, needsPassword or unreadable. openPDF
 * cuts the password to longestPdfPasswordBytes, passes null for an empty one, and hides qpdf's
 * warnings. process has qpdf open the file by path, or reads it through ClosedFileInputSource,
 * which opens the file only while reading from it.
 */
#include "Platform/PdfOpening.h"

#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/QPDFExc.hh>

#include <exception>

namespace vantory {

namespace {

void process(QPDF& pdf, const std::filesystem::path& path, const char* password, bool keepFileClosed)
{
    if (!keepFileClosed) {
        pdf.processFile(path.c_str(), password);
        return;
    }
    auto source = std::make_shared<ClosedFileInputSource>(path.c_str());
    pdf.processInputSource(source, password);
}

} // namespace

std::string pdfPasswordBytes(const std::string& password)
{
    // substr with a count past the end returns the whole string, so short passwords pass through
    // unchanged.
    return password.substr(0, longestPdfPasswordBytes);
}

PdfOpening openPDF(const std::filesystem::path& path, const std::string& password, bool keepFileClosed)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    const std::string bytes = pdfPasswordBytes(password);
    try {
        // An empty password becomes nullptr, which qpdf reads as no password.
        process(*pdf, path, bytes.empty() ? nullptr : bytes.c_str(), keepFileClosed);
    } catch (const QPDFExc& error) {
        // Only qpdf's password error code counts as locked; every other failure means unreadable.
        const bool locked = error.getErrorCode() == qpdf_e_password;
        return {locked ? PdfOpenOutcome::needsPassword : PdfOpenOutcome::unreadable, nullptr, error.what()};
    } catch (const std::exception& error) {
        return {PdfOpenOutcome::unreadable, nullptr, error.what()};
    }
    return {PdfOpenOutcome::opened, std::move(pdf), {}};
}

} // namespace vantory
