// The demo data generator: each writer puts its files below the install
// folder it is given. Output is deterministic: same build, same bytes.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace demodata {

using Writer = std::function<void(const std::filesystem::path& installDir)>;

struct WriterEntry {
    std::string name;
    Writer write;
};

// Writers register themselves with a static DemoWriterRegistration. Every file
// a writer adds is also named in the uninstaller's file table
// (uninstall/UninstallTables.cpp), or uninstalling leaves it behind.
std::vector<WriterEntry>& Writers();

struct DemoWriterRegistration {
    DemoWriterRegistration(std::string name, Writer write);
};

// Writes every file of the data set below installDir; throws on I/O errors.
void WriteAll(const std::filesystem::path& installDir);

// Helpers for writers.
void WriteFile(const std::filesystem::path& path, const void* data, size_t size);
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& data);

}  // namespace demodata
