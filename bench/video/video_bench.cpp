// Milliseconds a frame for each demo video: the player's whole path (decode,
// conversion into the display's 16-bit format, copy into its surface) and
// FFmpeg's decode alone, on the same files in the same run.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LIBWIN/video/AviPlayer.h"
#include "tools/demodata/demodata.h"

namespace {

// Returns a reference to a shared path that main fills before any benchmark runs; until then it is
// empty.
std::filesystem::path& DataDir() {
    static std::filesystem::path dir;
    return dir;
}

std::string VideoPath(const std::string& name) {
    return (DataDir() / "models" / "interface" / name).string();
}

// Creates the DirectDraw object on first use and keeps it for the whole process, so its setup is
// done once.
IDirectDraw4* DirectDraw() {
    static IDirectDraw4* dd = [] {
        IDirectDraw* first = nullptr;
        IDirectDraw4* four = nullptr;
        DirectDrawCreate(nullptr, &first, nullptr);
        first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&four));
        // The queried interface holds its own reference, so the first one can go.
        first->Release();
        four->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        return four;
    }();
    return dd;
}

// Opens the file before the timed loop, then decodes one frame per iteration. After the last frame
// it wraps to the first: with 3 frames the order is 0, 1, 2, 0.
void PlayerDecodeAndConvert(benchmark::State& state, const std::string& name) {
    AviPlayer player;
    if (!player.OpenForSurface(VideoPath(name).c_str(), DirectDraw(), 0)) {
        state.SkipWithError("cannot open");
        return;
    }
    const int32_t frames = player.GetFrameCount();
    int32_t frame = 0;
    for (auto _ : state) {
        if (!player.DecodeFrame(frame)) state.SkipWithError("decode failed");
        frame = (frame + 1) % frames;
    }
    // One item is one frame, so the reported item rate is frames per second.
    state.SetItemsProcessed(state.iterations());
}

// FFmpeg alone: the same packets decoded, no conversion, no copy.
void FfmpegDecodeOnly(benchmark::State& state, const std::string& name) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, VideoPath(name).c_str(), nullptr, nullptr) < 0) {
        state.SkipWithError("cannot open");
        return;
    }
    int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // All video packets are read into memory before timing starts, which keeps file reading and
    // demuxing out of the result.
    std::vector<AVPacket*> packets;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        // The clone holds its own reference to the data, so it survives the unref that readies
        // packet for the next read.
        if (packet->stream_index == video) packets.push_back(av_packet_clone(packet));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    const AVCodec* decoder = avcodec_find_decoder(format->streams[video]->codecpar->codec_id);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[video]->codecpar);
    // One thread keeps decoding on the calling thread and avoids the output delay that frame
    // threading brings.
    codec->thread_count = 1;
    avcodec_open2(codec, decoder, nullptr);
    AVFrame* frame = av_frame_alloc();
    size_t next = 0;
    for (auto _ : state) {
        avcodec_send_packet(codec, packets[next]);
        // The same frame serves every iteration, because receiving first drops what it held.
        avcodec_receive_frame(codec, frame);
        benchmark::DoNotOptimize(frame->data[0]);
        next = (next + 1) % packets.size();
    }
    state.SetItemsProcessed(state.iterations());
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    // Taken by reference because av_packet_free also sets the caller's pointer to null.
    for (AVPacket*& p : packets) av_packet_free(&p);
    avformat_close_input(&format);
}

const char* const kVideos[] = {"nintro.avi", "shark1.avi", "boat1.avi", "boat2.avi", "boat3.avi",
                               "boat4.avi",  "boat5.avi",  "boat6.avi", "boat7.avi", "boat8.avi"};

}  // namespace

// The backend variable is set before anything calls DirectDraw, which happens only inside the
// first player benchmark.
int main(int argc, char** argv) {
    ::setenv("TIDEWAKE_BACKEND", "headless", 1);
    // A writable array, because mkdtemp replaces the X's in place and returns a pointer to it.
    char pattern[] = "/tmp/tidewake-video-bench-XXXXXX";
    DataDir() = ::mkdtemp(pattern);
    // Only the writer named "videos" runs; other demo data isn't needed here.
    for (const demodata::WriterEntry& writer : demodata::Writers())
        if (writer.name == "videos") writer.write(DataDir());
    for (const char* video : kVideos) {
        benchmark::RegisterBenchmark((std::string("ffmpeg_decode/") + video).c_str(), FfmpegDecodeOnly, video)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("player_decode_convert/") + video).c_str(),
                                     PlayerDecodeAndConvert, video)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The videos are opened while the benchmarks run, so the directory can go only afterwards.
    std::filesystem::remove_all(DataDir());
    return 0;
}
