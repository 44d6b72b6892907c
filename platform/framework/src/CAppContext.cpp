#include "zorvik/framework/CAppContext.h"

namespace {

CAppContext* g_current = nullptr;

}  // namespace

CAppContext* CAppContext::Current() {
    return g_current;
}

CAppContext::CAppContext() {
    g_current = this;
}

CAppContext::~CAppContext() {
    if (g_current == this) {
        g_current = nullptr;
    }
}
