/*
 * Tracks one backend connection and at most one opened service name. Connect must succeed before
 * OpenServiceByName records a name. The stop, start and status calls refuse until a name is
 * recorded, and otherwise forward it to the backend.
 */
#include "ServiceManager.h"

namespace korvane {

ServiceManager::~ServiceManager() {
    if (connected_)
        backend_.disconnect();
}

bool ServiceManager::Connect() {
    connected_ = backend_.connect();
    return connected_;
}

bool ServiceManager::OpenServiceByName(const std::string& name) {
    if (!connected_ || !backend_.exists(name))
        return false;
    service_ = name;
    return true;
}

bool ServiceManager::StopService() {
    return service_ && backend_.stop(*service_);
}

bool ServiceManager::StartServiceWithArgs(int count, const std::string&) {
    // A nonzero count fails before the backend is asked at all.
    return service_ && count == 0 && backend_.start(*service_);
}

std::optional<ServiceState> ServiceManager::GetServiceStatus() {
    if (!service_)
        return std::nullopt;
    return backend_.state(*service_);
}

bool ServiceManager::ServiceRunning() {
    return GetServiceStatus() == ServiceState::Running;
}

}  // namespace korvane
