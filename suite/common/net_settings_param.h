#ifndef NET_SETTINGS_PARAM_H
#define NET_SETTINGS_PARAM_H

#include <memory>

class NET_SETTINGS;
class PARAM_BASE;

/// The project file's entry that loads and stores *aSettings (left alone while it is null).
std::unique_ptr<PARAM_BASE> MakeNetSettingsParam( std::shared_ptr<NET_SETTINGS>* aSettings );

#endif
