#include "backends/posix/Sound.h"

#ifdef TAZU_HAVE_CANBERRA
#include <canberra.h>
#include <dlfcn.h>
#endif

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace backends::posix {

#ifdef TAZU_HAVE_CANBERRA

namespace {

// Shared with canberra's thread, which reports the end after a timed-out wait too.
struct TWait {
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
};

void Finished(ca_context*, std::uint32_t, int, void* UserData) {
  std::unique_ptr<std::shared_ptr<TWait>> Ref(static_cast<std::shared_ptr<TWait>*>(UserData));
  std::lock_guard<std::mutex> Guard((*Ref)->Lock);
  (*Ref)->Finished = true;
  (*Ref)->Done.notify_all();
}

// libcanberra and the half-dozen codec and database libraries under it are
// loaded at the first sound, not at start: the toolbar's first frame and a
// user who never hears a sound need none of them.
struct TCanberra {
  void* Library = nullptr;
  decltype(&ca_context_create) ContextCreate = nullptr;
  decltype(&ca_context_destroy) ContextDestroy = nullptr;
  decltype(&ca_context_change_props) ChangeProps = nullptr;
  decltype(&ca_context_play_full) PlayFull = nullptr;
  decltype(&ca_context_cancel) Cancel = nullptr;
  decltype(&ca_proplist_create) ProplistCreate = nullptr;
  decltype(&ca_proplist_destroy) ProplistDestroy = nullptr;
  decltype(&ca_proplist_sets) ProplistSets = nullptr;

  bool Load() {
    Library = ::dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!Library) {
      const char* Why = ::dlerror();
      std::fprintf(stderr, "tazuclick: no sound: %s\n", Why ? Why : "libcanberra.so.0");
      return false;
    }
    const bool All =
        Find(ContextCreate, "ca_context_create") && Find(ContextDestroy, "ca_context_destroy") &&
        Find(ChangeProps, "ca_context_change_props") && Find(PlayFull, "ca_context_play_full") &&
        Find(Cancel, "ca_context_cancel") && Find(ProplistCreate, "ca_proplist_create") &&
        Find(ProplistDestroy, "ca_proplist_destroy") && Find(ProplistSets, "ca_proplist_sets");
    if (!All) std::fprintf(stderr, "tazuclick: no sound: libcanberra.so.0 lacks a function\n");
    return All;
  }

  template <typename T> bool Find(T& Function, const char* Name) {
    Function = reinterpret_cast<T>(::dlsym(Library, Name));
    return Function != nullptr;
  }
};

} // namespace

struct TSoundPlayer::TImpl {
  std::chrono::milliseconds Limit;
  TCanberra Ca;
  bool Tried = false, Usable = false;
  ca_context* Context = nullptr;
  std::uint32_t NextId = 1;
};

TSoundPlayer::TSoundPlayer(std::chrono::milliseconds Limit) : F(new TImpl{Limit, {}}) {}

// The library stays loaded: its threads may still be finishing.
TSoundPlayer::~TSoundPlayer() {
  if (F->Context) F->Ca.ContextDestroy(F->Context);
}

void TSoundPlayer::Play(const std::string& Path) {
  if (!F->Tried) {
    F->Tried = true;
    F->Usable = F->Ca.Load();
  }
  if (!F->Usable) return;
  const TCanberra& Ca = F->Ca;
  if (!F->Context) {
    if (Ca.ContextCreate(&F->Context) != CA_SUCCESS) {
      F->Context = nullptr;
      return;
    }
    Ca.ChangeProps(F->Context, CA_PROP_APPLICATION_NAME, "TazuClick", CA_PROP_APPLICATION_ID,
                   "tazuclick", nullptr);
  }
  ca_proplist* Props = nullptr;
  if (Ca.ProplistCreate(&Props) != CA_SUCCESS) return;
  if (Path.empty())
    Ca.ProplistSets(Props, CA_PROP_EVENT_ID, "bell");
  else
    Ca.ProplistSets(Props, CA_PROP_MEDIA_FILENAME, Path.c_str());
  // Uncached: the file may change between plays, as a wave file played by name does.
  Ca.ProplistSets(Props, CA_PROP_CANBERRA_CACHE_CONTROL, "never");

  auto State = std::make_shared<TWait>();
  auto* Ref = new std::shared_ptr<TWait>(State);
  const std::uint32_t Id = F->NextId++;
  if (Ca.PlayFull(F->Context, Id, Props, Finished, Ref) != CA_SUCCESS) {
    delete Ref; // no callback follows a failed start
    Ca.ProplistDestroy(Props);
    return;
  }
  Ca.ProplistDestroy(Props);
  std::unique_lock<std::mutex> Guard(State->Lock);
  if (!State->Done.wait_for(Guard, F->Limit, [&] { return State->Finished; })) {
    Guard.unlock();
    Ca.Cancel(F->Context, Id);
  }
}

#else

struct TSoundPlayer::TImpl {};
TSoundPlayer::TSoundPlayer(std::chrono::milliseconds) : F(new TImpl) {}
TSoundPlayer::~TSoundPlayer() = default;
void TSoundPlayer::Play(const std::string&) {}

#endif

} // namespace backends::posix
