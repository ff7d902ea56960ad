#ifndef AGENT_FRAME_H
#define AGENT_FRAME_H

#include <vector>

#include <wx/string.h>

#include <origin_transforms.h>
#include <qoway_player.h>

/// The agent window: a module frame that opens no files and whose tools work on the window itself.
class AGENT_FRAME : public QOWAY_PLAYER
{
public:
    AGENT_FRAME( QOWAY* aQoway, wxWindow* aParent );
    ~AGENT_FRAME() override;

    /// The agent window opens no files; any request counts as done.
    bool OpenProjectFiles( const std::vector<wxString>& aFileList, int aCtl = 0 ) override { return true; }

    wxWindow* GetToolCanvas() const override { return const_cast<AGENT_FRAME*>( this ); }

    ORIGIN_TRANSFORMS& GetOriginTransforms() override { return m_originTransforms; }

private:
    ORIGIN_TRANSFORMS m_originTransforms;
};

#endif
