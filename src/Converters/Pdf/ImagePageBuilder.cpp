/*
 * Builds one PDF page per image with qpdf. append describes the image, adds an image XObject whose
 * data comes from a stream provider, and adds a page whose content draws that image over a media
 * box sized and turned by the image's orientation. The providers run only when qpdf writes the
 * document, so decoding failures surface then. Each provider records the first failing file in a
 * Failure it shares with the builder, and failedImage reports that file afterwards. The stop token
 * is checked as each stream starts.
 */
#include "Converters/Pdf/ImagePageBuilder.h"

#include "Converters/ConversionCancelled.h"
#include "Converters/ConversionError.h"
#include "Converters/Pdf/PdfImageSource.h"

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <vips/vips8>

#include <array>
#include <charconv>
#include <fstream>

namespace vantory {

namespace {

using Failure = std::shared_ptr<std::optional<std::filesystem::path>>;

// Only the first failure is kept; images that fail later leave the recorded path alone.
void noteFailure(const Failure& failure, const std::filesystem::path& url)
{
    if (!*failure)
        *failure = url;
}

// Bands `first` .. `first + count - 1` of every pixel, decoded from the file as the
// stream is written: the colours and the soft mask are each decoded on their own, so no
// image is ever held whole.
class BandsProvider : public QPDFObjectHandle::StreamDataProvider {
public:
    BandsProvider(std::filesystem::path url, PdfImageSource::Layout layout, int first, int count, Failure failure,
                  std::stop_token stop)
        : url_(std::move(url)),
          layout_(std::move(layout)),
          first_(first),
          count_(count),
          failure_(std::move(failure)),
          stop_(std::move(stop))
    {
    }

    // qpdf calls this while it writes the stream; decoded rows go straight into the pipeline, so
    // the image is never held whole.
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        // A stop requested before this stream starts ends the write; a stream already started runs
        // to its end.
        throwIfStopped(stop_);
        try {
            PdfImageSource::decodeBands(url_, layout_, first_, count_,
                                        [&](const std::uint8_t* bytes, std::size_t size) { pipeline->write(bytes, size); });
        } catch (const std::exception&) {
            // The file is noted before rethrowing, so the caller can name the bad image once the
            // write has failed.
            noteFailure(failure_, url_);
            throw;
        }
        // The pipeline is finished only after every band was written without error.
        pipeline->finish();
    }

private:
    std::filesystem::path url_;
    PdfImageSource::Layout layout_;
    int first_;
    int count_;
    Failure failure_;
    std::stop_token stop_;
};

// A file's bytes, unchanged: a JPEG is already a DCTDecode stream.
class FileBytesProvider : public QPDFObjectHandle::StreamDataProvider {
public:
    FileBytesProvider(std::filesystem::path url, Failure failure, std::stop_token stop)
        : url_(std::move(url)),
          failure_(std::move(failure)),
          stop_(std::move(stop))
    {
    }

    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        // The same stop check as for decoded images, made before the file is opened.
        throwIfStopped(stop_);
        std::ifstream in(url_, std::ios::binary);
        std::array<char, 256 * 1024> buffer;
        while (in) {
            in.read(buffer.data(), buffer.size());
            // Each read, including the last short one, passes on exactly gcount bytes.
            pipeline->write(reinterpret_cast<unsigned char*>(buffer.data()), static_cast<size_t>(in.gcount()));
        }
        // A clean end sets eof; a file that would not open or a read error stops the loop without
        // eof, or sets badbit, and both are failures.
        if (in.bad() || !in.eof()) {
            noteFailure(failure_, url_);
            throw std::runtime_error("cannot read " + url_.string());
        }
        pipeline->finish();
    }

private:
    std::filesystem::path url_;
    Failure failure_;
    std::stop_token stop_;
};

std::string number(double value)
{
    std::array<char, 64> text;
    // Fixed notation with four decimals, so 612 becomes "612.0000" and no exponent form reaches
    // the content stream.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 4).ptr;
    return std::string(text.data(), end);
}

struct PageSize {
    double width;
    double height;
};

PageSize pageSize(const PdfImageSource::Layout& layout)
{
    // EXIF orientations 5 to 8 swap the axes, so the page takes the image's height as its width.
    const bool transposed = layout.orientation >= 5;
    return transposed ? PageSize{layout.heightPoints, layout.widthPoints} : PageSize{layout.widthPoints, layout.heightPoints};
}

// The matrix that draws the image's unit square upright over the whole page, for
// each EXIF orientation (mirrors and quarter turns of the stored pixels).
std::array<double, 6> placement(int orientation, PageSize page)
{
    const double w = page.width;
    const double h = page.height;
    switch (orientation) {
    // Case 2 gives x' = w − w·x: the image is mirrored left to right, and the offset w puts the
    // square back on the page.
    case 2: return {-w, 0, 0, h, w, 0};
    case 3: return {-w, 0, 0, -h, w, h};
    case 4: return {w, 0, 0, -h, 0, h};
    case 5: return {0, -h, -w, 0, w, h};
    // Case 6 gives x' = w·y and y' = h − h·x, a quarter turn; w and h are the already swapped page
    // size, so the turned image fills the page.
    case 6: return {0, -h, w, 0, 0, h};
    case 7: return {0, h, w, 0, 0, 0};
    case 8: return {0, h, -w, 0, w, 0};
    // Orientation 1 and any unknown value scale the unit square to w by h at the origin.
    default: return {w, 0, 0, h, 0, 0};
    }
}

std::string drawImageContent(const std::array<double, 6>& matrix)
{
    std::string content = "q";
    for (double value : matrix)
        content += " " + number(value);
    // /Im0 is the name under which append lists the image in the page's resources.
    return content + " cm /Im0 Do Q\n";
}

QPDFObjectHandle deviceColourSpace(int colourBands)
{
    // One band is grey; any other count is declared RGB.
    return QPDFObjectHandle::newName(colourBands == 1 ? "/DeviceGray" : "/DeviceRGB");
}

QPDFObjectHandle colourSpace(QPDF& pdf, const PdfImageSource::Layout& layout)
{
    // With no profile, the samples are declared in a device space as they are.
    if (layout.iccProfile.empty())
        return deviceColourSpace(layout.colourBands);
    auto profile = QPDFObjectHandle::newStream(&pdf, layout.iccProfile);
    // /N must match the number of bands in the samples; /Alternate gives readers that skip ICC a
    // device space of the same size.
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(layout.colourBands));
    profile.getDict().replaceKey("/Alternate", deviceColourSpace(layout.colourBands));
    auto space = QPDFObjectHandle::newArray();
    space.appendItem(QPDFObjectHandle::newName("/ICCBased"));
    space.appendItem(profile);
    return space;
}

QPDFObjectHandle imageStream(QPDF& pdf, const PdfImageSource::Layout& layout, QPDFObjectHandle space)
{
    auto stream = QPDFObjectHandle::newStream(&pdf);
    auto dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(layout.width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(layout.height));
    dict.replaceKey("/ColorSpace", space);
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    stream.replaceDict(dict);
    return stream;
}

QPDFObjectHandle imageXObject(QPDF& pdf, const std::filesystem::path& url, const PdfImageSource::Layout& layout,
                              const Failure& failure, const std::stop_token& stop)
{
    auto image = imageStream(pdf, layout, colourSpace(pdf, layout));
    // A JPEG keeps its own bytes, marked /DCTDecode; its colour space still comes from describe.
    if (layout.embedFileAsJpeg) {
        image.replaceStreamData(std::make_shared<FileBytesProvider>(url, failure, stop), QPDFObjectHandle::newName("/DCTDecode"),
                                QPDFObjectHandle::newNull());
        return image;
    }
    // Otherwise bands 0 to colourBands − 1 are decoded and stored with no filter.
    image.replaceStreamData(std::make_shared<BandsProvider>(url, layout, 0, layout.colourBands, failure, stop),
                            QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    // Transparency becomes a separate one-band image. The mask provider reads band colourBands of
    // the full layout, band 3 of an RGBA image for example, while maskLayout only changes what the
    // mask's dictionary declares.
    if (layout.hasAlpha) {
        PdfImageSource::Layout maskLayout = layout;
        maskLayout.colourBands = 1;
        auto mask = imageStream(pdf, maskLayout, deviceColourSpace(1));
        mask.replaceStreamData(std::make_shared<BandsProvider>(url, layout, layout.colourBands, 1, failure, stop),
                               QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        image.getDict().replaceKey("/SMask", mask);
    }
    return image;
}

QPDFObjectHandle mediaBox(PageSize size)
{
    // The media box starts at the origin and spans the page size, which is already swapped for
    // turned images.
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, size.width, size.height));
}

} // namespace

ImagePageBuilder::ImagePageBuilder(QPDF& pdf, std::stop_token stop)
    : pdf_(pdf),
      stop_(std::move(stop)),
      failedImage_(std::make_shared<std::optional<std::filesystem::path>>())
{
}

void ImagePageBuilder::append(const std::filesystem::path& url)
{
    PdfImageSource::Layout layout;
    try {
        layout = PdfImageSource::describe(url);
        // A JPEG that is to be embedded whole is checked now, because its bytes are copied, not
        // decoded, during the write.
        if (layout.embedFileAsJpeg)
            PdfImageSource::requireWholeJpeg(url);
    } catch (const vips::VError& error) {
        // The libvips error buffer is cleared so that this text does not carry over into later
        // vips errors.
        vips_error_clear();
        throw ConversionError::loadFailed(url, error.what());
    }
    const PageSize size = pageSize(layout);
    auto xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Im0", imageXObject(pdf_, url, layout, failedImage_, stop_));
    auto resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);

    auto page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", mediaBox(size));
    page.replaceKey("/Resources", resources);
    // placement gets the page size after any swap, so the turned image covers the whole media box.
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf_, drawImageContent(placement(layout.orientation, size))));
    // The page must be an indirect object before it is added; false appends it after the pages
    // already there.
    QPDFPageDocumentHelper(pdf_).addPage(QPDFPageObjectHelper(pdf_.makeIndirectObject(page)), false);
}

} // namespace vantory
