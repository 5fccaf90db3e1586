/*
 * Runs an operation and turns any failure it throws into the program's own errors, with one
 * readable sentence naming the file. translatingLibraryErrors tries its catch clauses in order,
 * from the program's own errors and the specific library errors down to any std::exception. A load
 * failure is first handed to throwLoadFailure, which probes the file to tell a missing or
 * unreadable file from one the library merely refused. notEnoughMemory builds the memory sentence
 * the catch for std::bad_alloc uses.
 */
#include "Converters/LibraryErrors.h"

#include "Converters/ConversionError.h"
#include "Converters/Data/JsonErrors.h"
#include "Converters/Media/FfmpegError.h"
#include "Platform/PathNames.h"
#include "Platform/PlatformError.h"
#include "mp3/Wrappers/LameEncoderError.h"

#include <nlohmann/json.hpp>
#include <vips/vips8>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace vantory {

namespace {

// A file the libraries could not read because it is gone, or this user may not read it,
// is said so: the user can do something about that. Any other refusal stays `refusal`.
[[noreturn]] void throwLoadFailure(const ConversionError& refusal)
{
    // O_NONBLOCK keeps the probe from hanging on a FIFO or device; the descriptor is only a test
    // and is closed at once.
    const int file = ::open(refusal.url().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // errno is saved at once so that nothing run later can overwrite it.
    const int error = errno;
    if (file >= 0)
        ::close(file);
    else if (error == ENOENT || error == ENOTDIR || error == EACCES || error == EPERM)
        throw PlatformError::fromErrno(error, refusal.url());
    throw refusal;
}

} // namespace

void translatingLibraryErrors(const std::filesystem::path& path, const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const ConversionError& error) {
        if (error.kind() == ConversionError::Kind::loadFailed)
            throwLoadFailure(error);
        // Other ConversionError kinds already speak in the user's terms and go on unchanged.
        throw;
    } catch (const MediaReadError& error) {
        // A media read failure first becomes loadFailed for `path`, so the same probe can report a
        // missing or forbidden file.
        throwLoadFailure(ConversionError::loadFailed(path, error.what()));
    } catch (const MediaWriteError& error) {
        throw ConversionError::exportFailed(path, error.what());
    } catch (const mp3::LameEncoderError& error) {
        throw ConversionError::exportFailed(path, error.what());
    } catch (const PlatformError&) {
        throw;
    } catch (const std::filesystem::filesystem_error& error) {
        throw PlatformError::from(error);
    } catch (const nlohmann::json::exception&) {
        throw data::malformedJsonError();
    } catch (const vips::VError&) {
        throw PlatformError("The image " + quotedName(path) + " could not be processed.");
    } catch (const std::bad_alloc&) {
        throw PlatformError(notEnoughMemory(path));
    } catch (const std::exception&) {
        throw PlatformError("The file " + quotedName(path) + " could not be processed.");
    }
}

std::string notEnoughMemory(const std::filesystem::path& path)
{
    return "There isn\u2019t enough memory to process " + quotedName(path) + ".";
}

} // namespace vantory
