// Little-endian reads from a model file held in memory. Every read names the
// end it must not pass (the end of the chunk being read) and fails instead of
// crossing it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "LIBWIN/engine/core/LittleEndian.h"

class ChunkReader {
  public:
    ChunkReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Position() const { return pos_; }
    size_t Size() const { return size_; }
    void Seek(size_t pos) { pos_ = pos < size_ ? pos : size_; }
    size_t Left(size_t end) const { return end > pos_ ? end - pos_ : 0; }

    bool U8(size_t end, uint8_t& out) {
        if (Left(end) < 1) return false;
        out = data_[pos_++];
        return true;
    }
    bool U16(size_t end, uint16_t& out) {
        if (Left(end) < 2) return false;
        out = ReadU16(data_ + pos_);
        pos_ += 2;
        return true;
    }
    bool U32(size_t end, uint32_t& out) {
        if (Left(end) < 4) return false;
        out = ReadU32(data_ + pos_);
        pos_ += 4;
        return true;
    }
    // A value that is not a finite number reads as 0, so that damaged data
    // cannot spread NaN or infinity through the scene.
    bool F32(size_t end, float& out) {
        uint32_t bits;
        if (!U32(end, bits)) return false;
        std::memcpy(&out, &bits, sizeof out);
        if (!std::isfinite(out)) out = 0.0f;
        return true;
    }
    bool Floats(size_t end, float* out, int count) {
        for (int i = 0; i < count; ++i)
            if (!F32(end, out[i])) return false;
        return true;
    }
    bool Skip(size_t end, size_t count) {
        if (Left(end) < count) return false;
        pos_ += count;
        return true;
    }
    // A NUL-terminated name, upper-cased, kept up to maxKept characters; the
    // rest up to the NUL (or the end) is read and dropped.
    void Name(size_t end, std::string& out, size_t maxKept) {
        out.clear();
        while (pos_ < end && pos_ < size_) {
            const char c = static_cast<char>(data_[pos_++]);
            if (c == '\0') return;
            if (out.size() < maxKept)
                out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        }
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};
