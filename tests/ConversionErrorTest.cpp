/*
 * Checks, for each `ConversionError` factory, the sentence shown to the user, the diagnostic text,
 * and that `what()` returns the user sentence. The rows also pin how tool detail is folded into
 * the diagnostic. A trailing newline is dropped and separate lines are joined with "; ", so
 * "a\nb\n" appears as "(a; b)". An export diagnostic names only the output file's name, not its
 * folder.
 */
#include "Converters/ConversionError.h"

#include <gtest/gtest.h>

using namespace vantory;

TEST(ConversionError, MessagesAndDiagnostics)
{
    struct Row {
        ConversionError error;
        std::string message;
        std::string diagnostic;
    };
    // Detail text never reaches the user sentence: both `loadFailed` rows with detail give the
    // same message as the one without.
    const std::vector<Row> rows = {
        {ConversionError::loadFailed("/tmp/a b.png"), "Could not open the file", "Failed to load: /tmp/a b.png"},
        {ConversionError::loadFailed("/tmp/c.png", "VipsForeignLoad: \"c.png\" is not a known file format\n"),
         "Could not open the file", "Failed to load: /tmp/c.png (VipsForeignLoad: \"c.png\" is not a known file format)"},
        {ConversionError::loadFailed("/tmp/d.png", "pngload: libpng read error\nvips2png: unable to write\n"),
         "Could not open the file", "Failed to load: /tmp/d.png (pngload: libpng read error; vips2png: unable to write)"},
        {ConversionError::exportFailed("/out/x_locked_0a1b2c3d.pdf", "PDF write failed"), "Could not save the converted file",
         "Export failed (x_locked_0a1b2c3d.pdf): PDF write failed"},
        {ConversionError::unsupportedFormat("svg"), "This format is not supported", "Unsupported format: svg"},
        {ConversionError::requiresNewerOS("WebP conversion"), "WebP conversion requires a newer version of this system",
         "Requires newer OS: WebP conversion"},
        {ConversionError::invalidDataStructure("Invalid Base64 content"),
         "The file structure is not compatible with this conversion", "Invalid data structure: Invalid Base64 content"},
        {ConversionError::incorrectPassword(), "Incorrect password", "Password validation failed"},
        {ConversionError::alreadyOptimal(), "File is already as small as possible",
         "Compression produced a larger file than the original"},
        {ConversionError::pictureTooLarge("/in/pano.png", 40000, 20000, "at most 45 megapixels"),
         "This picture is too large to process (40000 \u00D7 20000 pixels; at most 45 megapixels)",
         "Picture too large: /in/pano.png (40000 \u00D7 20000 pixels; at most 45 megapixels)"},
        {ConversionError::alreadyProtected(), "This PDF is already password-protected", "PDF already needs a password to open"},
        {ConversionError::noPages(), "This PDF has no pages", "PDF has no pages"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.error.errorDescription(), row.message);
        EXPECT_EQ(row.error.debugDescription(), row.diagnostic);
        // `what()` must match the user sentence, not the diagnostic, so code that reports a caught
        // `std::exception` shows the readable text.
        EXPECT_STREQ(row.error.what(), row.message.c_str());
    }
}
