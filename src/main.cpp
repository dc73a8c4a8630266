#include "app/run.hpp"

namespace tol_vane_desktop {
int main() { return tol_vane_desktop_lib::run(); }
}  // namespace tol_vane_desktop

int main() { return tol_vane_desktop::main(); }
