#include <nuv/auth_callback_server.h>

wxDEFINE_EVENT( EVT_AUTH_CALLBACK, wxCommandEvent );
