/*
 * Keeps one list of registered writers, runs them in list order on an install folder, and offers a
 * file helper that creates missing folders and throws if the file can't be written.
 */
#include "tools/demodata/demodata.h"

#include <fstream>
#include <stdexcept>

namespace demodata {

// A function-local static, so the list is built by whichever registration runs first.
std::vector<WriterEntry>& Writers() {
    static std::vector<WriterEntry> writers;
    return writers;
}

DemoWriterRegistration::DemoWriterRegistration(std::string name, Writer write) {
    Writers().push_back(WriterEntry{std::move(name), std::move(write)});
}

void WriteAll(const std::filesystem::path& installDir) {
    std::filesystem::create_directories(installDir);
    for (const WriterEntry& entry : Writers()) entry.write(installDir);
}

void WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Closing flushes the buffer, so this one test covers a failed open, write or flush.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& data) {
    WriteFile(path, data.data(), data.size());
}

}  // namespace demodata
