/*
 * Keeps one record per class and derives from it the full property list, display order and group
 * order, inherited entries included. Registration calls fill the records and mark the lists dirty;
 * the next lookup by class rebuilds all records, walking from each class up through its bases and
 * dropping what was masked or replaced on the way. Availability and writeability combine a
 * property's own predicate with an override held by the item's class. Change notices reach
 * listeners together with the commit that a PROPERTY_COMMIT_HANDLER lends to the registry for its
 * lifetime.
 */
#include <properties/property_mgr.h>

#include <algorithm>

#include <wx/debug.h>

#include <inspectable.h>
#include <properties/property.h>

namespace
{
// Answers for classes without a record. Made on first use, so that descriptions may query the
// registry during static initialisation.
const std::vector<PROPERTY_BASE*>& noProperties()
{
    static const std::vector<PROPERTY_BASE*> empty;
    return empty;
}


const std::map<PROPERTY_BASE*, int>& noDisplayOrder()
{
    static const std::map<PROPERTY_BASE*, int> empty;
    return empty;
}


const std::vector<wxString>& noGroups()
{
    static const std::vector<wxString> empty;
    return empty;
}
} // namespace


PROPERTY_MANAGER& PROPERTY_MANAGER::Instance()
{
    static PROPERTY_MANAGER registry;
    return registry;
}


PROPERTY_MANAGER::~PROPERTY_MANAGER() = default;


// Both group containers start with the same entry, so adding a property under wxEmptyString
// appends nothing and that group stays first in the class's own order.
PROPERTY_MANAGER::PROPERTY_CLASS_RECORD::PROPERTY_CLASS_RECORD( TYPE_ID aId ) :
        m_id( aId ),
        m_groupDisplayOrder{ wxEmptyString },
        m_groups{ wxEmptyString }
{
}


// Defined here because deleting the owned properties needs the complete PROPERTY_BASE type from
// property.h.
PROPERTY_MANAGER::PROPERTY_CLASS_RECORD::~PROPERTY_CLASS_RECORD() = default;


void PROPERTY_MANAGER::RegisterType( TYPE_ID aType, const wxString& aName )
{
    wxASSERT( m_classNames.count( aType ) == 0 );
    // With assertions disabled a repeated id keeps its first name, since emplace does not
    // overwrite.
    m_classNames.emplace( aType, aName );
}


PROPERTY_MANAGER::PROPERTY_CLASS_RECORD& PROPERTY_MANAGER::findOrCreateClass( TYPE_ID aType )
{
    // The first aType is the key, the second the constructor argument; a record is built only if
    // the key is new.
    return m_classes.try_emplace( aType, aType ).first->second;
}


const PROPERTY_MANAGER::PROPERTY_CLASS_RECORD* PROPERTY_MANAGER::findClass( TYPE_ID aType ) const
{
    auto it = m_classes.find( aType );
    return it == m_classes.end() ? nullptr : &it->second;
}


void PROPERTY_MANAGER::InheritsAfter( TYPE_ID aDerived, TYPE_ID aBase )
{
    // A class among its own bases would make every walk over the bases endless.
    wxASSERT_MSG( aDerived != aBase, wxS( "Class cannot inherit from itself" ) );

    if( aDerived == aBase )
        return;

    // m_bases stores the addresses of records inside m_classes, so that container must never move
    // its elements. Taking the second reference while holding the first relies on the same rule.
    PROPERTY_CLASS_RECORD& derived = findOrCreateClass( aDerived );
    PROPERTY_CLASS_RECORD& base = findOrCreateClass( aBase );
    derived.m_bases.push_back( &base );
    m_dirty = true;

    // CastToType hands out the unchanged pointer when it finds no converter, which does not suit a
    // base at another address. From the second base on, AddTypeCast therefore has to run before
    // this call.
    wxASSERT_MSG( derived.m_bases.size() == 1 || derived.m_typeCasts.count( aBase ) == 1,
                  wxS( "You need to add a TYPE_CAST for classes inheriting from multiple bases" ) );
}


void PROPERTY_MANAGER::Mask( TYPE_ID aDerived, TYPE_ID aBase, const wxString& aName )
{
    wxASSERT_MSG( aDerived != aBase, wxS( "Class cannot mask from itself" ) );

    // CollectProperties compares this key with OwnerTypeId, so aBase must be the class that
    // declares the property, not one that merely inherits it.
    findOrCreateClass( aDerived ).m_maskedBaseProperties.emplace( aBase, aName );
    m_dirty = true;
}


void PROPERTY_MANAGER::OverrideAvailability( TYPE_ID aDerived, TYPE_ID aBase, const wxString& aName,
                                             PROPERTY_PREDICATE aFunc )
{
    wxASSERT_MSG( aDerived != aBase, wxS( "Class cannot override from itself" ) );

    // askOverride searches by BaseTypeId, the class whose member functions the property calls,
    // which can differ from its owner. Assigning through the index means that a later override for
    // the same key replaces the earlier one.
    findOrCreateClass( aDerived ).m_availabilityOverrides[{ aBase, aName }] = std::move( aFunc );
    m_dirty = true;
}


void PROPERTY_MANAGER::OverrideWriteability( TYPE_ID aDerived, TYPE_ID aBase, const wxString& aName,
                                             PROPERTY_PREDICATE aFunc )
{
    wxASSERT_MSG( aDerived != aBase, wxS( "Class cannot override from itself" ) );

    findOrCreateClass( aDerived ).m_writeabilityOverrides[{ aBase, aName }] = std::move( aFunc );
    m_dirty = true;
}


void PROPERTY_MANAGER::AddTypeCast( TYPE_CAST_BASE* aCast )
{
    std::unique_ptr<TYPE_CAST_BASE> cast( aCast );
    PROPERTY_CLASS_RECORD&          classDesc = findOrCreateClass( cast->SourceType() );
    TYPE_ID                         derivedHash = cast->TargetType(); // the class converted to

    wxASSERT_MSG( classDesc.m_typeCasts.count( derivedHash ) == 0, wxS( "Such converter already exists" ) );

    // The first converter stays; a refused one is freed with the ownership it was given.
    classDesc.m_typeCasts.try_emplace( derivedHash, std::move( cast ) );
}


PROPERTY_BASE& PROPERTY_MANAGER::AddProperty( PROPERTY_BASE* aProperty, const wxString& aGroup )
{
    std::unique_ptr<PROPERTY_BASE> property( aProperty );
    PROPERTY_CLASS_RECORD&         record = findOrCreateClass( property->OwnerTypeId() );
    auto [it, inserted] = record.m_ownProperties.try_emplace( property->Name() );

    // The first registration of a name wins. The new property is deleted on return and aGroup is
    // ignored, so chained calls such as SetValidator change the existing property, and the caller
    // must not use its own pointer again.
    if( !inserted )
        return *it->second;

    // From here the local pointer is empty and the record owns the object; aProperty remains valid
    // for the lines below.
    it->second = std::move( property );
    record.m_ownDisplayOrder.push_back( aProperty );
    aProperty->SetGroup( aGroup );

    if( record.m_groups.insert( aGroup ).second )
        record.m_groupDisplayOrder.push_back( aGroup );

    m_dirty = true;
    return *aProperty;
}


PROPERTY_BASE& PROPERTY_MANAGER::ReplaceProperty( TYPE_ID aBase, const wxString& aName, PROPERTY_BASE* aNew,
                                                  const wxString& aGroup )
{
    // The owner is read before AddProperty, which takes ownership and may delete aNew. The base
    // property is hidden under aName even if the new one has a different name.
    findOrCreateClass( aNew->OwnerTypeId() ).m_replaced.emplace( aBase, aName );
    return AddProperty( aNew, aGroup );
}


void PROPERTY_MANAGER::RebuildPropertyLists()
{
    // The order of the records does not matter: the walk reads only each class's own properties,
    // and groups that a base has already gathered from its ancestors are filtered as repeats.
    for( auto& [id, record] : m_classes )
        record.Rebuild();

    m_dirty = false;
}


void PROPERTY_MANAGER::rebuildIfDirty()
{
    if( m_dirty )
        RebuildPropertyLists();
}


void PROPERTY_MANAGER::PROPERTY_CLASS_RECORD::Rebuild()
{
    m_allProperties.clear();
    m_displayOrder.clear();

    std::set<PROPERTY_KEY> replaced;
    std::set<PROPERTY_KEY> masked;
    CollectProperties( m_allProperties, replaced, m_displayOrder, masked );

    // This sorts by pointer address, so the list says nothing about display; m_displayOrder holds
    // the positions.
    std::sort( m_allProperties.begin(), m_allProperties.end() );

    m_groupDisplayOrder = CollectGroups();
}


void PROPERTY_MANAGER::PROPERTY_CLASS_RECORD::CollectProperties( std::vector<PROPERTY_BASE*>&   aResult,
                                                                 std::set<PROPERTY_KEY>&        aReplaced,
                                                                 std::map<PROPERTY_BASE*, int>& aDisplayOrder,
                                                                 std::set<PROPERTY_KEY>&        aMasked ) const
{
    // The class's own marks go in before any property is tested. Both sets are shared by the whole
    // walk and only grow, so a base visited later cannot bring back what is hidden.
    aReplaced.insert( m_replaced.begin(), m_replaced.end() );
    aMasked.insert( m_maskedBaseProperties.begin(), m_maskedBaseProperties.end() );

    // Each class takes the block of positions just below those given so far, so that the most
    // distant ancestor is shown first and the class's own properties last.
    int start = 0;

    if( !aDisplayOrder.empty() )
    {
        auto lowest = std::min_element( aDisplayOrder.begin(), aDisplayOrder.end(),
                                        []( const auto& a, const auto& b ) { return a.second < b.second; } );
        // If the derived class holds positions 0 and 1, a base with three properties starts at 0 -
        // 3 = -3 and fills -3, -2 and -1. If one of the three is masked, only -3 and -2 are used;
        // the gap leaves the order intact.
        start = lowest->second - static_cast<int>( m_ownProperties.size() );
    }

    int counter = 0;

    for( PROPERTY_BASE* property : m_ownDisplayOrder )
    {
        PROPERTY_KEY key( property->OwnerTypeId(), property->Name() );

        if( aReplaced.count( key ) || aMasked.count( key ) )
            continue;

        aDisplayOrder[property] = start + counter++;
        aResult.push_back( property );
    }

    // Later visits get lower positions, so going backwards shows the first declared base above the
    // second.
    for( auto base = m_bases.rbegin(); base != m_bases.rend(); ++base )
        ( *base )->CollectProperties( aResult, aReplaced, aDisplayOrder, aMasked );
}


std::vector<wxString> PROPERTY_MANAGER::PROPERTY_CLASS_RECORD::CollectGroups() const
{
    std::vector<wxString> order;
    std::set<wxString>    seen;

    // Groups are listed class first, then bases depth-first in declaration order, the opposite
    // direction to the property positions. A group used at several levels keeps the place of its
    // first appearance.
    std::function<void( const PROPERTY_CLASS_RECORD& )> visit = [&]( const PROPERTY_CLASS_RECORD& aRecord )
    {
        for( const wxString& group : aRecord.m_groupDisplayOrder )
        {
            if( seen.insert( group ).second )
                order.push_back( group );
        }

        for( const PROPERTY_CLASS_RECORD* base : aRecord.m_bases )
            visit( *base );
    };

    visit( *this );
    return order;
}


const std::vector<PROPERTY_BASE*>& PROPERTY_MANAGER::GetProperties( TYPE_ID aType )
{
    // The reference returned below points into the record. A registration followed by another
    // lookup rewrites the list, so callers that need it longer should copy it.
    rebuildIfDirty();
    const PROPERTY_CLASS_RECORD* record = findClass( aType );
    return record ? record->m_allProperties : noProperties();
}


const std::map<PROPERTY_BASE*, int>& PROPERTY_MANAGER::GetPropertyDisplayOrder( TYPE_ID aType )
{
    rebuildIfDirty();
    const PROPERTY_CLASS_RECORD* record = findClass( aType );
    return record ? record->m_displayOrder : noDisplayOrder();
}


const std::vector<wxString>& PROPERTY_MANAGER::GetGroupOrder( TYPE_ID aType )
{
    rebuildIfDirty();
    const PROPERTY_CLASS_RECORD* record = findClass( aType );
    return record ? record->m_groupDisplayOrder : noGroups();
}


PROPERTY_BASE* PROPERTY_MANAGER::GetProperty( TYPE_ID aType, const wxString& aName )
{
    rebuildIfDirty();
    const PROPERTY_CLASS_RECORD* record = findClass( aType );

    if( !record )
        return nullptr;

    for( PROPERTY_BASE* property : record->m_allProperties )
    {
        // Lookup ignores case although registration does not: "Width" and "width" can be
        // registered side by side, and either spelling matches both here.
        if( property->Name().CmpNoCase( aName ) == 0 )
            return property;
    }

    return nullptr;
}


bool PROPERTY_MANAGER::IsOfType( TYPE_ID aDerived, TYPE_ID aBase ) const
{
    // Answered before the record is looked up, so a class without a record still counts as its own
    // type and raises no assertion.
    if( aDerived == aBase )
        return true;

    auto derived = m_classes.find( aDerived );
    wxCHECK_MSG( derived != m_classes.end(), false, wxS( "" ) );

    for( const PROPERTY_CLASS_RECORD* base : derived->second.m_bases )
    {
        if( IsOfType( base->m_id, aBase ) )
            return true;
    }

    return false;
}


const void* PROPERTY_MANAGER::CastToType( const void* aObject, TYPE_ID aSource, TYPE_ID aTarget ) const
{
    if( aSource == aTarget )
        return aObject;

    const PROPERTY_CLASS_RECORD* source = findClass( aSource );

    // Without a record nothing is known about the bases, so the pointer goes back unchanged rather
    // than null.
    if( !source )
        return aObject;

    auto cast = source->m_typeCasts.find( aTarget );

    // A registered converter takes precedence over the inheritance check. Only those of the source
    // class itself are searched; converters of its bases are not chained.
    if( cast != source->m_typeCasts.end() )
        return ( *cast->second )( aObject );

    // The unchanged address fits a target that starts where the object starts, as a sole base
    // usually does. Null tells the caller that the types are unrelated.
    return IsOfType( aSource, aTarget ) ? aObject : nullptr;
}


bool PROPERTY_MANAGER::askOverride( const std::map<PROPERTY_KEY, PROPERTY_PREDICATE>& aOverrides,
                                    PROPERTY_BASE* aProperty, INSPECTABLE* aItem )
{
    auto it = aOverrides.find( { aProperty->BaseTypeId(), aProperty->Name() } );
    // No entry means no objection.
    return it == aOverrides.end() || it->second( aItem );
}


bool PROPERTY_MANAGER::IsPropertyAvailable( TYPE_ID aItemClass, PROPERTY_BASE* aProperty, INSPECTABLE* aItem )
{
    // The property's own predicate is asked first and an override can only restrict further.
    // Overrides are taken from aItemClass alone; those declared on its bases do not apply.
    return aProperty->Available( aItem )
           && askOverride( findOrCreateClass( aItemClass ).m_availabilityOverrides, aProperty, aItem );
}


bool PROPERTY_MANAGER::IsPropertyWriteable( TYPE_ID aItemClass, PROPERTY_BASE* aProperty, INSPECTABLE* aItem )
{
    // A property without a setter already fails the first test, so no override can make it
    // writeable.
    return aProperty->IsWriteable( aItem )
           && askOverride( findOrCreateClass( aItemClass ).m_writeabilityOverrides, aProperty, aItem );
}


void PROPERTY_MANAGER::RegisterListener( TYPE_ID aType, PROPERTY_LISTENER aListener )
{
    m_listeners[aType].push_back( std::move( aListener ) );
}


void PROPERTY_MANAGER::NotifyPropertyChanged( INSPECTABLE* aObject, PROPERTY_BASE* aProperty )
{
    // Creating the record if needed gives a class that was never described an id and an empty base
    // list, so its own listeners are still told.
    const PROPERTY_CLASS_RECORD& record = findOrCreateClass( TYPE_HASH( *aObject ) );

    auto tell = [&]( TYPE_ID aType )
    {
        auto it = m_listeners.find( aType );

        if( it == m_listeners.end() )
            return;

        // The commit is null while no PROPERTY_COMMIT_HANDLER is active, so listeners have to
        // accept null.
        for( const PROPERTY_LISTENER& listener : it->second )
            listener( aObject, aProperty, m_managedCommit );
    };

    tell( record.m_id );

    // Only direct bases are told.
    for( const PROPERTY_CLASS_RECORD* base : record.m_bases )
        tell( base->m_id );
}


std::vector<PROPERTY_CLASS_LISTING> PROPERTY_MANAGER::ListAllClasses()
{
    std::vector<PROPERTY_CLASS_LISTING> listing;

    // Indexing m_classNames adds an empty name for a class that was never given one, which is why
    // this method cannot be const. The property lists are those of the last rebuild.
    for( const auto& [id, record] : m_classes )
        listing.push_back( { m_classNames[id], id, record.m_allProperties } );

    return listing;
}


PROPERTY_COMMIT_HANDLER::PROPERTY_COMMIT_HANDLER( COMMIT* aCommit ) : m_managing( false )
{
    // If a commit is already managed, the constructor returns here with m_managing still false, so
    // a nested handler's destructor leaves the outer commit in place.
    wxCHECK_RET( PROPERTY_MANAGER::Instance().m_managedCommit == nullptr,
                 wxS( "Can't have more than one managed commit at a time!" ) );

    // The registry only borrows the commit, which must outlive this handler. It must not be null,
    // because null stands for no managed commit and would trip the destructor's assertion.
    PROPERTY_MANAGER::Instance().m_managedCommit = aCommit;
    m_managing = true;
}


PROPERTY_COMMIT_HANDLER::~PROPERTY_COMMIT_HANDLER()
{
    // A handler that did not take over leaves the managed commit to the one that did.
    if( !m_managing )
        return;

    wxASSERT_MSG( PROPERTY_MANAGER::Instance().m_managedCommit != nullptr,
                  wxS( "Something went wrong: m_managedCommit already null!" ) );

    PROPERTY_MANAGER::Instance().m_managedCommit = nullptr;
}
