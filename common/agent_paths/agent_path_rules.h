#ifndef AGENT_PATH_RULES_H
#define AGENT_PATH_RULES_H

#include <string>
#include <vector>

/**
 * The rules shared by everything that lets the agent touch files: how a path is resolved, when
 * it lies inside a folder, which system folders may be read, and which files of the program
 * itself are never handed out. Paths are narrow UTF-8 texts. Nothing here throws.
 */
namespace AGENT_PATHS
{
/// "~" and "~/..." with the home folder (HOME), when HOME is set; anything else unchanged.
std::string ExpandTilde( const std::string& aPath );

/// aPath (tilde expanded, made absolute against aBase when relative) with its longest existing
/// leading part resolved (links, "." and "..") and the rest normalised. Empty when it cannot be
/// resolved.
std::string Resolve( const std::string& aPath, const std::string& aBase );

/// The canonical form of an existing folder; empty when it does not exist or cannot be read.
std::string ResolveFolder( const std::string& aFolder );

/// True when the resolved path equals the resolved folder or lies below it, whole components
/// compared ("/a/bc" is not inside "/a/b").
bool IsWithin( const std::string& aResolvedPath, const std::string& aResolvedFolder );

/// True for resolved paths in the folders of installed programs and libraries and for the data
/// devices (null, zero, random), which may be read but never written.
bool IsSystemReadable( const std::string& aResolvedPath );

/// The folders and devices IsSystemReadable names, as written (some may not exist here).
std::vector<std::string> SystemReadableFolders();

/// True when the resolved path lies in one of the resolved folders or, for reading, in a readable
/// system folder. An empty path or an empty list allows nothing; empty folders are skipped.
bool IsAllowed( const std::string& aResolvedPath, const std::vector<std::string>& aResolvedFolders, bool aWrite );

/// The program's own data: sign-in session, settings, chat history, sync state and logs.
std::vector<std::string> ProgramDataPaths();

/// True when the resolved path is one of the program's data paths, lies inside one or holds one.
bool TouchesProgramData( const std::string& aResolvedPath );
} // namespace AGENT_PATHS

#endif
