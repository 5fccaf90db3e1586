/*
 * Builds each conversion error from a kind, an optional path and a detail text, and renders two
 * texts from them. One is a user-facing sentence, cached at construction as the what() message;
 * the other is a diagnostic line. The named factories fill in the detail each kind's texts need.
 * Only loadFailed also keeps the library's reason, folded onto one line.
 */
#include "Converters/ConversionError.h"

#include "Platform/PathNames.h"

namespace vantory {

// message_ is declared after kind_, url_ and detail_, so errorDescription runs only once they are
// set. loadFailed sets libraryReason_ after this, which leaves what() unchanged because
// errorDescription never reads it.
ConversionError::ConversionError(Kind kind, std::filesystem::path url, std::string detail)
    : kind_(kind),
      url_(std::move(url)),
      detail_(std::move(detail)),
      message_(errorDescription())
{
}

namespace {

// A library's message on one line: libvips, for one, gives one line per layer that failed.
std::string oneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        // Each run of line breaks becomes a single "; ", and breaks before any text add nothing.
        // For example, "a\nb\r\n" builds "a; b; " here, and the trim below turns it into "a; b".
        if (c == '\n' || c == '\r') {
            if (!line.empty() && !line.ends_with("; "))
                line += "; ";
        } else {
            line += c;
        }
    }
    // This also drops spaces and semicolons that the text itself ended with.
    while (line.ends_with(' ') || line.ends_with(';'))
        line.pop_back();
    return line;
}

} // namespace

// The reason goes into libraryReason_ rather than detail_, so it shows only in debugDescription
// and is ignored by operator==.
ConversionError ConversionError::loadFailed(const std::filesystem::path& url, const std::string& reason)
{
    ConversionError error(Kind::loadFailed, url);
    error.libraryReason_ = oneLine(reason);
    return error;
}

ConversionError ConversionError::exportFailed(const std::filesystem::path& url, std::string reason)
{
    return ConversionError(Kind::exportFailed, url, std::move(reason));
}

ConversionError ConversionError::unsupportedFormat(std::string what)
{
    return ConversionError(Kind::unsupportedFormat, {}, std::move(what));
}

ConversionError ConversionError::requiresNewerOS(std::string feature)
{
    return ConversionError(Kind::requiresNewerOS, {}, std::move(feature));
}

ConversionError ConversionError::invalidDataStructure(std::string what)
{
    return ConversionError(Kind::invalidDataStructure, {}, std::move(what));
}

ConversionError ConversionError::pictureTooLarge(const std::filesystem::path& url, int width, int height, std::string limit)
{
    // For 8000 by 6000 with "at most 45 megapixels", the detail is "8000 × 6000 pixels; at most 45
    // megapixels", and the user reads it inside parentheses after "This picture is too large to
    // process".
    return ConversionError(Kind::pictureTooLarge, url,
                           std::to_string(width) + " \u00D7 " + std::to_string(height) + " pixels; " + std::move(limit));
}

std::string ConversionError::errorDescription() const
{
    switch (kind_) {
    case Kind::loadFailed: return "Could not open the file";
    case Kind::exportFailed: return "Could not save the converted file";
    case Kind::unsupportedFormat: return "This format is not supported";
    case Kind::requiresNewerOS: return detail_ + " requires a newer version of this system";
    case Kind::invalidDataStructure: return "The file structure is not compatible with this conversion";
    case Kind::noAudioTrack: return "This video does not contain an audio track";
    case Kind::noTextContent: return "No text content found in this file";
    case Kind::noSubjectFound: return "Could not detect a subject in this image";
    case Kind::backgroundRemovalUnavailable: return "Background removal is not available on this system";
    case Kind::incorrectPassword: return "Incorrect password";
    case Kind::encryptionFailed: return "Could not protect the file";
    case Kind::alreadyOptimal: return "File is already as small as possible";
    case Kind::pictureTooLarge: return "This picture is too large to process (" + detail_ + ")";
    case Kind::alreadyProtected: return "This PDF is already password-protected";
    case Kind::noPages: return "This PDF has no pages";
    }
    // Every enumerator returns inside the switch, so this line is reached only for a value outside
    // the enumeration.
    return "Conversion failed";
}

std::string ConversionError::debugDescription() const
{
    switch (kind_) {
    case Kind::loadFailed:
        // The full path is given, and the reason is added in parentheses only when it is
        // non-empty; exportFailed below names just the last path component.
        return "Failed to load: " + url_.string() + (libraryReason_.empty() ? "" : " (" + libraryReason_ + ")");
    case Kind::exportFailed: return "Export failed (" + lastPathComponent(url_) + "): " + detail_;
    case Kind::unsupportedFormat: return "Unsupported format: " + detail_;
    case Kind::requiresNewerOS: return "Requires newer OS: " + detail_;
    case Kind::invalidDataStructure: return "Invalid data structure: " + detail_;
    case Kind::noAudioTrack: return "No audio track in media asset";
    case Kind::noTextContent: return "No extractable text content";
    case Kind::noSubjectFound: return "Foreground mask request returned no results";
    case Kind::backgroundRemovalUnavailable: return "Foreground mask unavailable on this system";
    case Kind::incorrectPassword: return "Password validation failed";
    case Kind::encryptionFailed: return "Encryption/password protection failed";
    case Kind::alreadyOptimal: return "Compression produced a larger file than the original";
    case Kind::pictureTooLarge: return "Picture too large: " + url_.string() + " (" + detail_ + ")";
    case Kind::alreadyProtected: return "PDF already needs a password to open";
    case Kind::noPages: return "PDF has no pages";
    }
    return "Unknown conversion error";
}

} // namespace vantory
