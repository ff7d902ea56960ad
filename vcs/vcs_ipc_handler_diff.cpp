// Page requests of the diff views: visual diffs, opening a file in the editors and the changed
// file's context menu.
#include <vcs_ipc_handler.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <frame_type.h>
#include <git_vcs_bridge.h>
#include <io_error.h>
#include <mail_type.h>
#include <orvil_file_renderer.h>
#include <qoway.h>
#include <qoway_player.h>
#include <vcs_page_host.h>

#include "vcs_ipc_fields.h"

using json = nlohmann::json;

namespace
{
// Checks the length first because the unsigned subtraction would otherwise wrap and compare would
// throw; "sch" against ".orvil_sch" is simply false.
bool vcsEndsWith( const std::string& aText, const std::string& aEnd )
{
    return aText.size() >= aEnd.size() && aText.compare( aText.size() - aEnd.size(), aEnd.size(), aEnd ) == 0;
}


/// aPath as a script string literal: every quote, backslash, control and non-ASCII character
/// escaped.
std::string vcsScriptLiteral( const std::string& aPath )
{
    // The replace handler turns invalid UTF-8 into an escaped U+FFFD, where the default handler
    // would throw. A path a"b comes out as "a\"b", quotes included.
    return json( aPath ).dump( -1, ' ', true, json::error_handler_t::replace );
}


/// The bytes of aPath at aCommit, or "" when that cannot be read.
std::string vcsSideAt( GIT_VCS_BRIDGE& aBridge, const std::string& aCommit, const std::string& aPath )
{
    try
    {
        return aBridge.GetFileAtCommit( aCommit, aPath );
    }
    catch( const std::exception& e )
    {
        // A failed read and an empty file look the same to the callers; this log entry is the only
        // trace of the difference.
        wxLogDebug( wxS( "VCS_IPC_HANDLER: no content of %s at %s: %s" ), wxString::FromUTF8( aPath ),
                    wxString::FromUTF8( aCommit ), wxString::FromUTF8( e.what() ) );
        return std::string();
    }
}


// Throws instead of replying, so a handler that calls it stops there. Call it before the path is
// used for a bridge read, a file or a script.
void refuseOutsidePath( const std::string& aPath )
{
    if( !VcsPathStaysInRepo( aPath ) )
        throw std::runtime_error( "Path is outside the repository: " + aPath );
}


/// The frame of aType from the switchboard, null when there is none or its module is missing.
wxWindow* vcsDiffPlayer( QOWAY* aQoway, FRAME_T aType, wxTopLevelWindow* aParent )
{
    if( !aQoway )
        return nullptr;

    // An IO_ERROR becomes null, so callers need one null test for both a missing switchboard and a
    // frame that could not be made. Other exceptions pass through.
    try
    {
        return aQoway->Player( aType, true, aParent );
    }
    catch( const IO_ERROR& error )
    {
        wxLogTrace( wxS( "VCS" ), wxS( "%s" ), error.What() );
        return nullptr;
    }
}
} // namespace


// An empty oldCommit leaves the before side empty, while an empty newCommit means the file in the
// working folder. Both sides are read completely before the worker starts, so the worker needs
// neither the bridge nor this object.
void VCS_IPC_HANDLER::HandleGetVisualDiff( const json& aRequest )
{
    wxString    requestId = VcsRequestId( aRequest );
    std::string oldCommit = VcsTextField( aRequest, "oldCommit" );
    std::string newCommit = VcsTextField( aRequest, "newCommit" );
    std::string path = VcsTextField( aRequest, "filePath" );
    bool        skipBefore = VcsFlagField( aRequest, "skipBefore" );

    refuseOutsidePath( path );

    // "INDEX" sides are left empty: the page never asks for them.
    std::string before;

    // ResolveRef runs before vcsSideAt is entered, so its exceptions are not turned into an empty
    // side; they leave this handler.
    if( !skipBefore && !oldCommit.empty() && oldCommit != "INDEX" )
        before = vcsSideAt( *m_bridge, m_bridge->ResolveRef( oldCommit ), path );

    std::string after;

    if( newCommit.empty() )
    {
        wxString repoPath;
        {
            // The lock covers only the copy of the path, because workers share the bridge. The
            // file is read after it is released.
            std::lock_guard<std::recursive_mutex> lock( m_bridge->m_repoMutex );
            repoPath = m_bridge->m_repoPath;
        }

        std::ifstream in( repoPath.utf8_string() + "/" + path, std::ios::binary );

        // A file that cannot be opened, such as a deleted one, leaves the after side empty and is
        // not an error.
        if( in )
            after.assign( std::istreambuf_iterator<char>( in ), std::istreambuf_iterator<char>() );
    }
    else if( newCommit != "INDEX" )
    {
        after = vcsSideAt( *m_bridge, newCommit, path );
    }

    RENDER_DIFF render = m_renderDiff;

    if( !render )
    {
        // Each request gets its own renderer. The shared pointer makes the lambda copyable, as
        // std::function requires, and keeps the renderer alive until the worker has finished.
        auto renderer = std::make_shared<ORVIL_FILE_RENDERER>();
        render = [renderer]( const std::string& aOld, const std::string& aNew, const std::string& aPath )
        {
            return renderer->GetVisualDiff( aOld, aNew, aPath );
        };
    }

    DEFERRED_REPLY reply = DeferredReplier();
    std::string    id = requestId.utf8_string();

    // The lambda captures copies and never this, since the detached thread may still be drawing
    // when the handler is destroyed.
    std::thread(
            [render, reply, id, before, after, path, skipBefore]()
            {
                json payload;

                try
                {
                    payload = render( before, after, path );

                    // The before side was left empty on purpose here, so its emptiness says
                    // nothing about the file being new. The flags are set inside the try because
                    // indexing a payload that is neither null nor an object throws.
                    if( skipBefore )
                    {
                        payload["fileIsNew"] = false;
                        payload["beforeSkipped"] = true;
                    }
                }
                catch( const std::exception& e )
                {
                    payload = { { "success", false }, { "message", e.what() } };
                }

                // Success is taken from the payload itself; one that is not an object, or has no
                // "success", counts as failed. The object test comes first because value() throws
                // on other types.
                bool success = payload.is_object() && payload.value( "success", false );
                reply( id, success, payload );
            } )
            .detach();
}


std::string VCS_IPC_HANDLER::writeDiffTemp( const std::string& aName, const std::string& aBytes )
{
    // The name contains commit text from the request, and a slash in it could point outside the
    // private folder.
    if( aName.find( '/' ) != std::string::npos )
        return std::string();

    if( m_diffTempDir.empty() )
    {
        std::string pattern = wxFileName::GetTempDir().utf8_string() + "/orvil-vcs-diff-XXXXXX";

        // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
        // The member is set only on success, which lets the next call try again after a failure.
        if( !mkdtemp( pattern.data() ) )
            return std::string();

        m_diffTempDir = pattern;
    }

    std::string file = m_diffTempDir + "/" + aName;
    // O_TRUNC lets a later diff of the same commit reuse the name, and O_NOFOLLOW refuses a
    // symbolic link in its place.
    int         fd = open( file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600 );

    if( fd < 0 )
        return std::string();

    size_t written = 0;

    // write may take fewer bytes than offered. If 4096 of 10000 are taken, the next round offers
    // 5904 from offset 4096. Empty input skips the loop and leaves an empty file.
    while( written < aBytes.size() )
    {
        ssize_t n = write( fd, aBytes.data() + written, aBytes.size() - written );

        if( n <= 0 )
            break;

        written += static_cast<size_t>( n );
    }

    // The mode given to open counts only when the file is created, so fchmod sets it for a reused
    // file too.
    bool ok = written == aBytes.size() && fchmod( fd, 0600 ) == 0;
    // close stands first in the condition so that the descriptor is released even when writing
    // failed.
    ok = close( fd ) == 0 && ok;
    return ok ? file : std::string();
}


// A schematic goes to the diff viewer as two file paths in a mail, and a board opens as its
// working file, without regard to the commits. Each early return has sent its own error reply.
void VCS_IPC_HANDLER::HandleOpenInEditor( const json& aRequest )
{
    wxString    requestId = VcsRequestId( aRequest );
    std::string path = VcsTextField( aRequest, "filePath" );
    std::string oldCommit = VcsTextField( aRequest, "oldCommit" );
    std::string newCommit = VcsTextField( aRequest, "newCommit" );
    json        changedItems = aRequest.value( "changedItems", json::array() );

    if( path.empty() )
    {
        SendError( requestId, wxS( "No file path provided" ) );
        return;
    }

    bool isSch = vcsEndsWith( path, ".orvil_sch" );

    // The extensions are 10 characters long, so a bare ".orvil_sch" is refused and "a.orvil_sch",
    // with 11, passes.
    if( wxString::FromUTF8( path ).length() <= 10 || !( isSch || vcsEndsWith( path, ".orvil_pcb" ) ) )
    {
        SendError( requestId, wxS( "Not a schematic or PCB file" ) );
        return;
    }

    refuseOutsidePath( path );

    wxString repoPath;
    {
        std::lock_guard<std::recursive_mutex> lock( m_bridge->m_repoMutex );
        repoPath = m_bridge->m_repoPath;
    }

    wxString fullPath = repoPath + wxFILE_SEP_PATH + wxString::FromUTF8( path );
    QOWAY*   qoway = m_host->PageQoway();

    if( isSch )
    {
        json uuids = json::array();

        // Iterating an object visits its values, so both shapes work. Any other type, such as
        // null, leaves the list empty, as do items without a uuid.
        if( changedItems.is_object() || changedItems.is_array() )
        {
            for( const json& item : changedItems )
            {
                std::string uuid = item.value( "uuid", std::string() );

                if( !uuid.empty() )
                    uuids.push_back( uuid );
            }
        }

        std::string beforePath;

        if( !oldCommit.empty() )
        {
            std::string bytes = vcsSideAt( *m_bridge, m_bridge->ResolveRef( oldCommit ), path );

            // A missing before side is tolerated: beforePath stays empty and the viewer is still
            // opened. A missing after side ends the request below.
            if( !bytes.empty() )
            {
                // substr stops at the end of a short text, so "HEAD" gives
                // vcs_before_HEAD.orvil_sch.
                beforePath = writeDiffTemp( "vcs_before_" + oldCommit.substr( 0, 8 ) + ".orvil_sch", bytes );

                if( !beforePath.empty() )
                {
                    wxLogDebug( wxS( "VCS_IPC_HANDLER: wrote before temp to %s" ),
                                wxString::FromUTF8( beforePath ) );
                }
            }
        }

        std::string afterPath;

        // Without a newCommit the viewer gets the path of the working file itself, not a temporary
        // copy.
        if( newCommit.empty() )
        {
            afterPath = fullPath.utf8_string();
        }
        else
        {
            std::string bytes = vcsSideAt( *m_bridge, m_bridge->ResolveRef( newCommit ), path );

            if( !bytes.empty() )
                afterPath = writeDiffTemp( "vcs_after_" + newCommit.substr( 0, 8 ) + ".orvil_sch", bytes );
        }

        if( afterPath.empty() )
        {
            SendError( requestId, wxS( "Could not prepare after-state for diff viewer" ) );
            return;
        }

        // The viewer must exist before the mail is sent, and a failure can still be answered with
        // an error here.
        if( !vcsDiffPlayer( qoway, FRAME_SCH_DIFF_VIEWER, nullptr ) )
        {
            SendError( requestId, wxS( "Failed to open diff viewer" ) );
            return;
        }

        std::string mail = json( { { "after_path", afterPath },
                                   { "before_path", beforePath },
                                   { "changed_uuids", uuids },
                                   { "sheet_path", path } } )
                                   .dump();
        qoway->SendMail( FRAME_SCH_DIFF_VIEWER, MAIL_SCH_DIFF_VIEW, mail );
        SendResponse( requestId, true, json::object() );
        return;
    }

    if( !wxFileName::FileExists( fullPath ) )
    {
        SendError( requestId, wxS( "File not found: " ) + fullPath );
        return;
    }

    wxWindow*     window = vcsDiffPlayer( qoway, FRAME_PCB_EDITOR, m_host->PageWindow() );
    // dynamic_cast of null is null, so the next test covers both a missing window and one of
    // another type.
    QOWAY_PLAYER* editor = dynamic_cast<QOWAY_PLAYER*>( window );

    if( !editor )
    {
        SendError( requestId, wxS( "Failed to open editor" ) );
        return;
    }

    editor->OpenProjectFiles( { fullPath } );
    editor->Show( true );
    editor->Raise();
    SendResponse( requestId, true, json::object() );
}


// The item numbers tie the menu to the switch below: 6000 to 6002 act on the one path, 6003 to
// 6005 on the page's selection. Change both places together.
void VCS_IPC_HANDLER::HandleShowContextMenu( const json& aRequest )
{
    std::string path = VcsTextField( aRequest, "path" );
    bool        isNew = VcsFlagField( aRequest, "isNew" );
    bool        isStaged = VcsFlagField( aRequest, "isStaged" );
    bool        inGroup = VcsFlagField( aRequest, "inGroup" );
    int         groupSize = aRequest.value( "groupSize", 0 );
    bool        anyUnstageable = VcsFlagField( aRequest, "anyUnstageable" );
    bool        anyStageable = VcsFlagField( aRequest, "anyStageable" );

    refuseOutsidePath( path );

    std::vector<VCS_PAGE_HOST::MENU_ITEM> items;

    if( inGroup )
    {
        if( anyUnstageable )
            items.push_back( { 6003, wxString::Format( wxS( "Stage %d Selected Files" ), groupSize ) } );

        if( anyStageable )
            items.push_back( { 6004, wxString::Format( wxS( "Unstage %d Selected Files" ), groupSize ) } );

        items.push_back( { 0, wxString() } );
        items.push_back( { 6005, wxString::Format( wxS( "Discard %d Selected Files" ), groupSize ) + wxString( L"\u2026" ) } );
    }
    else
    {
        items.push_back( isStaged ? VCS_PAGE_HOST::MENU_ITEM{ 6001, wxS( "Unstage" ) }
                                  : VCS_PAGE_HOST::MENU_ITEM{ 6000, wxS( "Stage" ) } );
        items.push_back( { 0, wxString() } );
        items.push_back( { 6002, wxString( isNew ? L"Delete File\u2026" : L"Discard Changes\u2026" ) } );
    }

    int         chosen = m_host->PopupMenuAtPointer( items );
    // The path becomes part of a script, so it goes in as an escaped literal; x.txt staged alone
    // gives Actions.stage(["x.txt"]).
    std::string list = "[" + vcsScriptLiteral( path ) + "]";
    std::string script;

    switch( chosen )
    {
    case 6000: script = "Actions.stage(" + list + ")"; break;
    case 6001: script = "Actions.unstage(" + list + ")"; break;
    case 6002: script = "Actions.discard(" + list + ")"; break;
    // The group scripts use the selection the page holds when they run; the path and groupSize of
    // the request do not limit them.
    case 6003: script = "Actions.stage([...State.multiSelected])"; break;
    case 6004: script = "Actions.unstage([...State.multiSelected])"; break;
    case 6005: script = "Actions.discardSelected()"; break;
    // Any other result, including the 0 of the entries without text, runs nothing.
    default: return;
    }

    m_host->RunPageScript( wxString::FromUTF8( script ) );
}
