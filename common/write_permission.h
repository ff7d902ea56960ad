#ifndef WRITE_PERMISSION_H
#define WRITE_PERMISSION_H

#include <wx/string.h>

class wxFileName;

/**
 * Checks that aFileName (a file, or a folder when it has neither name nor extension) can be
 * written. A name without a folder is taken from the current folder.
 *
 * @return an empty text when it can, else the message for the user. An invalid name or one
 *         without a folder asserts and gives "?" so that the caller refuses it quietly.
 */
wxString WritePermissionProblem( const wxFileName& aFileName );

#endif
