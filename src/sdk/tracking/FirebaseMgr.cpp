/*
 * Keeps one pointer each to the live FirebaseMgr and Promotion, set by their constructors, and
 * builds the FirebaseMgr on a persistent node of its own.
 */
#include "sdk/tracking/FirebaseMgr.h"

#include "host/core/Node.h"
#include "host/core/Runtime.h"

namespace Tessora::Sdk {

namespace {
FirebaseMgr* firebase = nullptr;
Promotion* promotion = nullptr;
}  // namespace

FirebaseMgr::FirebaseMgr() {
    firebase = this;
}

FirebaseMgr::~FirebaseMgr() {
    // Clears the pointer only if it is still this object's, so a newer instance stays registered.
    if (firebase == this)
        firebase = nullptr;
}

FirebaseMgr* FirebaseMgr::Instance() {
    return firebase;
}

FirebaseMgr* FirebaseMgr::Create(host::Runtime& runtime) {
    host::Node* node = runtime.CreateNode(std::string(kNodeName));
    node->SetPersistent(true);
    return node->AddComponent<FirebaseMgr>();
}

Promotion::Promotion() {
    promotion = this;
}

Promotion::~Promotion() {
    if (promotion == this)
        promotion = nullptr;
}

Promotion* Promotion::Instance() {
    return promotion;
}

}  // namespace Tessora::Sdk
