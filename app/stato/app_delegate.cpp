#include "stato/app_delegate.h"

namespace velmora {

namespace {

AppDelegate*& condiviso() {
    static AppDelegate* d = nullptr;
    return d;
}

} // namespace

AppDelegate::~AppDelegate() {
    // Only a test's delegate ever goes; the application's lives as long as the process.
    if (condiviso() == this) condiviso() = nullptr;
}

AppDelegate* AppDelegate::shared() { return condiviso(); }

void AppDelegate::impostaShared(AppDelegate* delegato) { condiviso() = delegato; }

void conDelegato(const std::function<void(AppDelegate&)>& azione) {
    if (AppDelegate* d = AppDelegate::shared()) azione(*d);
}

} // namespace velmora
