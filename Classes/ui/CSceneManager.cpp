#include "ui/CSceneManager.h"

CSceneManager* CSceneManager::sharedSceneManager() {
    // Intentionally leaked: pages may still consult it while the process exits.
    static CSceneManager* instance = new CSceneManager();
    return instance;
}
