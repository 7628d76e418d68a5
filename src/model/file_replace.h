#pragma once
// Replacing a file without ever leaving a half-written one behind.
//
//   std::string error = korvel::replace_file(path, [&](std::FILE* f) { write_everything(f); });
//   if (!error.empty()) report(error);
//
// The text goes to a new hidden temporary file in the target's folder, which
// is renamed over the target only once it is complete, so a failure at any
// point (a full disk, an exception from `produce`) leaves the previous file
// as it was and removes the temporary one. A link is followed (the file it
// points at is replaced) and a replaced file keeps its permissions.
//
// The temporary file's name is made of the target's name and the writer's
// process id (".plan.dxf.korvel-4711.tmp"). A writer that is killed leaves
// its file behind; the next write of the same target removes the files that
// writers no longer alive left for it, so at most one is left over for a
// target while nobody writes it.
//
// Several files that must be replaced together (every one or none):
//
//   korvel::FileSetReplace set;          // replace_file on this thread now only stages
//   write_dxf(scene, o, "a.dxf"); write_pdf(scene, o, "a.pdf");   // each may fail: nothing replaced
//   std::string error = set.commit();    // all targets replaced, or all as they were
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace korvel {

// Returns an empty string on success, else the error text. An exception
// thrown by `produce` fails the write with its message.
std::string replace_file(const std::filesystem::path& path, const std::function<void(std::FILE*)>& produce);

// The same with the text produced into a stream.
std::string replace_file_from_stream(const std::filesystem::path& path,
                                     const std::function<void(std::ostream&)>& produce);

// The hidden files of writers of `target` (temporary files and previous
// versions kept aside), with the id of the process that made each.
struct WriterFile {
    std::filesystem::path path;
    long pid;
};
std::vector<WriterFile> writer_files(const std::filesystem::path& target);
// Removes those of writers that are no longer alive; returns how many.
std::size_t remove_dead_writers_files(const std::filesystem::path& target);

// The file system calls a FileSetReplace makes, each returning 0 or an
// errno value; tests put failing ones in.
struct FileOps {
    std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
    std::function<int(const std::filesystem::path& existing, const std::filesystem::path& link)> link;
    FileOps();
};

// While one lives, replace_file on this thread writes the temporary file and
// leaves it staged; commit() puts every staged file in place of its target:
// each existing target is first kept aside under a hidden name (a second
// link to it), then the new files are renamed over the targets; once all are
// in place the old ones are dropped. When any step fails, the targets
// replaced so far get their old files back (new targets are removed) and
// the error is returned. Files staged and not committed are removed.
class FileSetReplace {
public:
    FileSetReplace();
    ~FileSetReplace();
    FileSetReplace(const FileSetReplace&) = delete;
    FileSetReplace& operator=(const FileSetReplace&) = delete;

    std::string commit();
    // Removes the staged files (the destructor does it too).
    void discard();
    std::size_t staged() const { return staged_.size(); }

    FileOps ops;

private:
    friend std::string replace_file(const std::filesystem::path&, const std::function<void(std::FILE*)>&);
    struct Staged {
        std::filesystem::path temporary, target;
    };
    std::vector<Staged> staged_;
    FileSetReplace* outer_;
};

}  // namespace korvel
