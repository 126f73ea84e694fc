#include "bench/realtime/ParentWindow.h"

namespace lumeta {

// A build without a window system: the editor scenarios are skipped.
struct ParentWindow::System {};

std::unique_ptr<ParentWindow> ParentWindow::Create(int, int, std::string& why) {
  why = "this build has no window system";
  return nullptr;
}

ParentWindow::ParentWindow(std::unique_ptr<System> system) : system_(std::move(system)) {}
ParentWindow::~ParentWindow() = default;
void* ParentWindow::Handle() const { return nullptr; }
VstIntPtr ParentWindow::OpenValue() const { return 0; }
void ParentWindow::Pump() {}
void ParentWindow::PumpFor(int) {}

}  // namespace lumeta
