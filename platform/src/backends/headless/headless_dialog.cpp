// Dialogs on the headless backend: each change is a line on standard error,
//   Dialog "<caption>" opened (<width>x<height>)
//   Progress "<caption>": <position> of <lower>..<upper>
//   Dialog "<caption>" closed
#include <cstdio>

#include "backends/dialog_view.h"

namespace platform {
namespace {

class HeadlessDialogView final : public DialogView {
  public:
    void Open(const std::string& caption, int width, int height) override {
        caption_ = caption;
        std::fprintf(stderr, "Dialog \"%s\" opened (%dx%d)\n", caption_.c_str(), width, height);
        std::fflush(stderr);
    }

    void SetCaption(const std::string& caption) override { caption_ = caption; }

    void ShowProgress(const RECT&, int lower, int upper, int position) override {
        if (lower == lower_ && upper == upper_ && position == position_) return;
        lower_ = lower, upper_ = upper, position_ = position;
        std::fprintf(stderr, "Progress \"%s\": %d of %d..%d\n", caption_.c_str(), position, lower, upper);
        std::fflush(stderr);
    }

    void Close() override {
        std::fprintf(stderr, "Dialog \"%s\" closed\n", caption_.c_str());
        std::fflush(stderr);
    }

  private:
    std::string caption_;
    int lower_ = -1, upper_ = -1, position_ = -1;
};

}  // namespace

std::unique_ptr<DialogView> CreateHeadlessDialogView() {
    return std::make_unique<HeadlessDialogView>();
}

}  // namespace platform
