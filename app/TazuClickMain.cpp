#include "TazuClickMain.h"

#include "core/Clickmain.h"
#include "ui/Application.h"
#include "ui/Backend.h"

#include <exception>
#include <stdexcept>
#include <string>

int TazuClickMain() {
  auto& D = platform::Desktop();
  // A second copy under the same file name warns and leaves the first alone.
  if (D.CreateMutexAlreadyExists(D.ExecutableName())) {
    ui::Backend().MessageBox("警告", "｢たずクリック。」はすでに実行されています！",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return 0;
  }
  try {
    ui::Application->Initialize();
    ui::Application->Title = core::AppTitle;
    ui::Application->CreateForm(core::TazuClickForm);
    // Without the guard a second copy could start and click at every rest too.
    // The toolbar never shows; its dwell engine is there for the box alone,
    // which nobody may be able to answer but by resting on its OK.
    if (const std::string Why = D.InstanceGuardError(); !Why.empty()) {
      core::TazuClickForm->ShowStartError(std::make_exception_ptr(
          std::runtime_error("二重起動を防ぐロックを使えないため、起動できません。\n" + Why)));
      return 0;
    }
    ui::Application->Run();
  } catch (...) {
    ui::Application->HandleException(std::current_exception());
  }
  return 0;
}
