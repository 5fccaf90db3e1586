#pragma once

#include <exception>
#include <filesystem>
#include <string>

namespace vantory {

// The one error type of conversions: a user-facing message and a diagnostic text per case.
class ConversionError : public std::exception {
public:
    enum class Kind {
        loadFailed,
        exportFailed,
        unsupportedFormat,
        requiresNewerOS,
        invalidDataStructure,
        noAudioTrack,
        noTextContent,
        noSubjectFound,
        backgroundRemovalUnavailable,
        incorrectPassword,
        encryptionFailed,
        alreadyOptimal,
        pictureTooLarge,
        alreadyProtected,
        noPages,
    };

    // `reason`: what the library that refused the file said, for the diagnostic line only.
    static ConversionError loadFailed(const std::filesystem::path& url, const std::string& reason = {});
    static ConversionError exportFailed(const std::filesystem::path& url, std::string reason);
    static ConversionError unsupportedFormat(std::string what);
    static ConversionError requiresNewerOS(std::string feature);
    static ConversionError invalidDataStructure(std::string what);
    static ConversionError noAudioTrack() { return ConversionError(Kind::noAudioTrack); }
    static ConversionError noTextContent() { return ConversionError(Kind::noTextContent); }
    static ConversionError noSubjectFound() { return ConversionError(Kind::noSubjectFound); }
    static ConversionError backgroundRemovalUnavailable() { return ConversionError(Kind::backgroundRemovalUnavailable); }
    static ConversionError incorrectPassword() { return ConversionError(Kind::incorrectPassword); }
    static ConversionError encryptionFailed() { return ConversionError(Kind::encryptionFailed); }
    static ConversionError alreadyOptimal() { return ConversionError(Kind::alreadyOptimal); }
    // `limit` says what the refused work takes at most, such as "at most 45 megapixels".
    static ConversionError pictureTooLarge(const std::filesystem::path& url, int width, int height, std::string limit);
    // A document that is to get a password already needs one to open.
    static ConversionError alreadyProtected() { return ConversionError(Kind::alreadyProtected); }
    static ConversionError noPages() { return ConversionError(Kind::noPages); }

    Kind kind() const { return kind_; }
    const std::filesystem::path& url() const { return url_; }
    const std::string& detail() const { return detail_; }
    const std::string& libraryReason() const { return libraryReason_; }

    // What the user reads.
    std::string errorDescription() const;
    // What the diagnostic line on standard output says.
    std::string debugDescription() const;

    const char* what() const noexcept override { return message_.c_str(); }

    // The library's reason is left out: it is no part of what the error says.
    bool operator==(const ConversionError& other) const
    {
        return kind_ == other.kind_ && url_ == other.url_ && detail_ == other.detail_;
    }

private:
    explicit ConversionError(Kind kind, std::filesystem::path url = {}, std::string detail = {});

    Kind kind_;
    std::filesystem::path url_;
    std::string detail_;
    std::string libraryReason_;
    std::string message_;
};

} // namespace vantory
