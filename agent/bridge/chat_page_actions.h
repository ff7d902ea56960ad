#ifndef CHAT_PAGE_ACTIONS_H
#define CHAT_PAGE_ACTIONS_H

#include <string>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

/**
 * The agent window's operations that the chat page's actions lead to. The agent window
 * implements them; WEBVIEW_BRIDGE calls them on the GUI thread, one per page message.
 *
 * Operations given the message receive the whole parsed page message (an object). The bridge has
 * already checked the types of the fields the action carries, so the fields can be read with
 * `value( key, default )` without a type error.
 */
class CHAT_PAGE_ACTIONS
{
public:
    virtual ~CHAT_PAGE_ACTIONS() = default;

    /// "text" and "attachments": stored as the pending input and sent unless both are empty.
    virtual void OnBridgeSubmit( const nlohmann::json& aMessage ) = 0;
    virtual void DoAttachClick() = 0;

    /// Takes the most recently queued message back into the input box.
    virtual void OnBridgeEditQueued() = 0;

    /// "href": one of the program's own "agent:" links, or a web address for the browser.
    virtual void OnBridgeLinkClick( const nlohmann::json& aMessage ) = 0;

    /// "text" onto the clipboard.
    virtual void OnBridgeCopy( const nlohmann::json& aMessage ) = 0;

    /// "src", a data address whose Base64 part is offered for copying.
    virtual void OnBridgeCopyImage( const nlohmann::json& aMessage ) = 0;

    /// "base64" (or, when empty, the Base64 part of "src") in the image preview.
    virtual void OnBridgePreviewImage( const nlohmann::json& aMessage ) = 0;

    /// "base64" written to a temporary file named after "filename" and opened.
    virtual void OnBridgePreviewFile( const nlohmann::json& aMessage ) = 0;

    /// "index" and "expanded" of a thinking block or a tool result body.
    virtual void OnBridgeThinkingToggled( const nlohmann::json& aMessage ) = 0;
    virtual void OnBridgeToolResultToggled( const nlohmann::json& aMessage ) = 0;

    /// "coupled": whether the chat view still follows the newest content.
    virtual void OnBridgeScrollActivity( const nlohmann::json& aMessage ) = 0;

    virtual void DoNewChat() = 0;
    virtual void DoHistoryOpen() = 0;
    virtual void DoHistorySearch( const wxString& aQuery ) = 0;
    virtual void LoadConversation( const std::string& aChatId ) = 0;
    virtual void DoHistoryDelete( const std::string& aChatId ) = 0;

    /// aModel: the model's display name (UTF-8).
    virtual void DoModelChange( const std::string& aModel ) = 0;

    virtual void DoSendClick() = 0;
    virtual void DoStopClick() = 0;
    virtual void DoSelectionPillClick() = 0;
    virtual void DoPlanToggle() = 0;
    virtual void DoPlanApprove() = 0;
    virtual void DoAutoApproveToggle() = 0;

    virtual void DoPendingChangesToggle() = 0;
    virtual void DoPendingChangesAcceptAll() = 0;
    virtual void DoPendingChangesRejectAll() = 0;

    /// aSheetPath is a schematic sheet's path, or "PCB" with aIsPcb true for the board.
    virtual void DoPendingChangesView( const wxString& aSheetPath, bool aIsPcb ) = 0;
    virtual void DoPendingChangesAcceptSheet( const wxString& aSheetPath, bool aIsPcb ) = 0;
    virtual void DoPendingChangesRejectSheet( const wxString& aSheetPath, bool aIsPcb ) = 0;

    virtual void DoSignIn() = 0;
    virtual void DoCcPromoAccept() = 0;
    virtual void DoCcPromoDismiss() = 0;
};

#endif
