/*
 * Runs one cairo PDF surface from creation to finish, passing its bytes through write_chunk into a
 * file that the caller opened and that is not closed here. StreamTarget carries the errno of a
 * failed write out of that callback, since cairo's own status can only say that writing failed.
 */
#include "export/pdf_document.h"

#include <cairo-pdf.h>

#include <cerrno>
#include <stdexcept>

#include "model/file_errors.h"

namespace korvel::pdf {

namespace {

struct StreamTarget {
    std::FILE* file;
    int error = 0;
};

cairo_status_t write_chunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* target = static_cast<StreamTarget*>(closure);
    if (std::fwrite(data, 1, length, target->file) != length) {
        // EIO stands in when errno is zero, because a zero error means that no write failed.
        target->error = errno ? errno : EIO;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void write_pdf_document(std::FILE* file, const std::filesystem::path& path, double width, double height,
                        const std::string& title, const std::function<void(cairo_t*)>& draw) {
    StreamTarget target{file};
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write_chunk, &target, width, height);
    cairo_t* cr = cairo_create(surface);
    // Destroying an unfinished surface finishes it and may still call write_chunk, so `target` and
    // `file` must be alive here.
    auto release = [&] {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    };
    try {
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(std::string("the PDF writer is not available: ") +
                                     cairo_status_to_string(cairo_surface_status(surface)));
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Korvel");
        draw(cr);
        // Finishing writes the rest of the document, so the errors are complete only after it.
        cairo_surface_finish(surface);
        cairo_status_t status = cairo_status(cr);
        if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
        // Tested before cairo's status, which the same failure also sets but without the cause.
        if (target.error) throw_write_error(target.error);
        if (status != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(path.string() + ": " + cairo_status_to_string(status));
    } catch (...) {
        release();
        throw;
    }
    release();
}

}  // namespace korvel::pdf
