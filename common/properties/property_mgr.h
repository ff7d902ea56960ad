#ifndef PROPERTY_MGR_H
#define PROPERTY_MGR_H

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/string.h>

class COMMIT;
class INSPECTABLE;
class PROPERTY_BASE;

/// Identifier of a class: the hash of its run-time type name.
using TYPE_ID = size_t;

#define TYPE_HASH( x ) typeid( x ).hash_code()
#define TYPE_NAME( x ) typeid( x ).name()

/// Told when a property of an object changed: the object, the property and the managed commit
/// (null when none).
using PROPERTY_LISTENER = std::function<void( INSPECTABLE*, PROPERTY_BASE*, COMMIT* )>;

using PROPERTY_PREDICATE = std::function<bool( INSPECTABLE* )>;

/// Converts pointers of one registered class into pointers to its part of another class. Classes
/// with more than one base register one converter per extra base.
class TYPE_CAST_BASE
{
public:
    virtual ~TYPE_CAST_BASE() = default;

    virtual void*       operator()( void* aPointer ) const = 0;
    virtual const void* operator()( const void* aPointer ) const = 0;

    /// The class of the objects converted; its record keeps the converter.
    virtual TYPE_ID SourceType() const = 0;

    /// The class converted to.
    virtual TYPE_ID TargetType() const = 0;
};


template <typename FROM, typename TO>
class TYPE_CAST : public TYPE_CAST_BASE
{
public:
    void* operator()( void* aPointer ) const override
    {
        TO* target = static_cast<FROM*>( aPointer );
        return target;
    }

    const void* operator()( const void* aPointer ) const override
    {
        const TO* target = static_cast<const FROM*>( aPointer );
        return target;
    }

    TYPE_ID SourceType() const override { return TYPE_HASH( FROM ); }
    TYPE_ID TargetType() const override { return TYPE_HASH( TO ); }
};


/// One entry of `PROPERTY_MANAGER::ListAllClasses`.
struct PROPERTY_CLASS_LISTING
{
    wxString                    name;
    TYPE_ID                     type;
    std::vector<PROPERTY_BASE*> properties;
};


/// Registry of class descriptions for inspectable objects, one per program or module file.
///
/// Description objects register classes, their bases and their properties during static
/// initialisation. Property lists, display positions and group orders are derived lazily: every
/// change marks the registry dirty and the next query rebuilds all classes at once. The registry
/// owns every property and converter handed to it; the pointers it hands out stay valid until exit.
class PROPERTY_MANAGER
{
public:
    static PROPERTY_MANAGER& Instance();

    PROPERTY_MANAGER( const PROPERTY_MANAGER& ) = delete;
    PROPERTY_MANAGER& operator=( const PROPERTY_MANAGER& ) = delete;

    /// Records the class name of a type id; the first name given stays.
    void RegisterType( TYPE_ID aType, const wxString& aName );

    /// Appends aBase to the direct bases of aDerived. A second or later base needs a converter
    /// (`AddTypeCast`) registered before.
    void InheritsAfter( TYPE_ID aDerived, TYPE_ID aBase );

    /// Hides the property aName of aBase in aDerived.
    void Mask( TYPE_ID aDerived, TYPE_ID aBase, const wxString& aName );

    /// Replaces the availability of aBase's property aName for objects of aDerived.
    void OverrideAvailability( TYPE_ID aDerived, TYPE_ID aBase, const wxString& aName,
                               PROPERTY_PREDICATE aFunc );

    /// Replaces the writeability of aBase's property aName for objects of aDerived.
    void OverrideWriteability( TYPE_ID aDerived, TYPE_ID aBase, const wxString& aName,
                               PROPERTY_PREDICATE aFunc );

    /// Takes ownership of aCast. A second converter for the same pair of classes is refused and
    /// destroyed.
    void AddTypeCast( TYPE_CAST_BASE* aCast );

    /// Takes ownership of aProperty and files it under its owner class in aGroup. When the class
    /// already owns a property of that name, aProperty is destroyed and the stored one returned.
    PROPERTY_BASE& AddProperty( PROPERTY_BASE* aProperty, const wxString& aGroup );

    /// Like `AddProperty`, and hides aBase's property aName in the new property's class.
    PROPERTY_BASE& ReplaceProperty( TYPE_ID aBase, const wxString& aName, PROPERTY_BASE* aNew,
                                    const wxString& aGroup );

    void RebuildPropertyLists();

    /// Own and inherited properties of a class, less masked and replaced ones, sorted by address.
    const std::vector<PROPERTY_BASE*>& GetProperties( TYPE_ID aType );

    /// Display position of each property of `GetProperties`; lower positions are shown first.
    const std::map<PROPERTY_BASE*, int>& GetPropertyDisplayOrder( TYPE_ID aType );

    /// Group names in display order: the class's own groups first, then those of its bases.
    const std::vector<wxString>& GetGroupOrder( TYPE_ID aType );

    /// The property of a class named aName, ignoring case; null when there is none.
    PROPERTY_BASE* GetProperty( TYPE_ID aType, const wxString& aName );

    bool IsOfType( TYPE_ID aDerived, TYPE_ID aBase ) const;

    /// Converts a pointer to an object of aSource into a pointer to its aTarget part; null when the
    /// classes are unrelated. Unregistered sources are handed back unchanged.
    const void* CastToType( const void* aObject, TYPE_ID aSource, TYPE_ID aTarget ) const;

    bool IsPropertyAvailable( TYPE_ID aItemClass, PROPERTY_BASE* aProperty, INSPECTABLE* aItem );
    bool IsPropertyWriteable( TYPE_ID aItemClass, PROPERTY_BASE* aProperty, INSPECTABLE* aItem );

    /// Adds a listener told about changes of properties of objects of aType and of classes that
    /// name aType as a direct base.
    void RegisterListener( TYPE_ID aType, PROPERTY_LISTENER aListener );

    /// Tells the listeners of the object's class, then those of each of its direct bases.
    void NotifyPropertyChanged( INSPECTABLE* aObject, PROPERTY_BASE* aProperty );

    /// One entry per known class, with its property list as last rebuilt.
    std::vector<PROPERTY_CLASS_LISTING> ListAllClasses();

private:
    PROPERTY_MANAGER() = default;
    ~PROPERTY_MANAGER();

    friend class PROPERTY_COMMIT_HANDLER;

    /// The type id serves as its own hash.
    struct TYPE_ID_HASH
    {
        size_t operator()( TYPE_ID aId ) const { return aId; }
    };

    using PROPERTY_KEY = std::pair<TYPE_ID, wxString>;

    struct PROPERTY_CLASS_RECORD
    {
        explicit PROPERTY_CLASS_RECORD( TYPE_ID aId );
        ~PROPERTY_CLASS_RECORD();

        void Rebuild();

        void CollectProperties( std::vector<PROPERTY_BASE*>& aResult, std::set<PROPERTY_KEY>& aReplaced,
                                std::map<PROPERTY_BASE*, int>& aDisplayOrder,
                                std::set<PROPERTY_KEY>& aMasked ) const;

        std::vector<wxString> CollectGroups() const;

        const TYPE_ID                                         m_id;
        std::vector<PROPERTY_CLASS_RECORD*>                   m_bases;
        std::map<wxString, std::unique_ptr<PROPERTY_BASE>>    m_ownProperties;
        std::map<TYPE_ID, std::unique_ptr<TYPE_CAST_BASE>>    m_typeCasts;
        std::set<PROPERTY_KEY>                                m_maskedBaseProperties;
        std::map<PROPERTY_KEY, PROPERTY_PREDICATE>            m_availabilityOverrides;
        std::map<PROPERTY_KEY, PROPERTY_PREDICATE>            m_writeabilityOverrides;
        std::vector<PROPERTY_BASE*>                           m_allProperties;
        std::map<PROPERTY_BASE*, int>                         m_displayOrder;
        std::vector<wxString>                                 m_groupDisplayOrder;
        std::vector<PROPERTY_BASE*>                           m_ownDisplayOrder;
        std::set<wxString>                                    m_groups;
        std::set<PROPERTY_KEY>                                m_replaced;
    };

    /// The override of a class for aProperty, or true when the class has none.
    static bool askOverride( const std::map<PROPERTY_KEY, PROPERTY_PREDICATE>& aOverrides,
                             PROPERTY_BASE* aProperty, INSPECTABLE* aItem );

    PROPERTY_CLASS_RECORD&       findOrCreateClass( TYPE_ID aType );
    const PROPERTY_CLASS_RECORD* findClass( TYPE_ID aType ) const;
    void                         rebuildIfDirty();

    std::unordered_map<TYPE_ID, wxString, TYPE_ID_HASH>              m_classNames;
    std::unordered_map<TYPE_ID, PROPERTY_CLASS_RECORD, TYPE_ID_HASH> m_classes;
    bool                                                             m_dirty = false;
    std::map<TYPE_ID, std::vector<PROPERTY_LISTENER>>                m_listeners;
    COMMIT*                                                          m_managedCommit = nullptr;
};


/// Makes a commit the managed one for its lifetime, so that property listeners record their
/// changes into it. Only one commit is managed at a time; a nested handler changes nothing.
class PROPERTY_COMMIT_HANDLER
{
public:
    explicit PROPERTY_COMMIT_HANDLER( COMMIT* aCommit );
    ~PROPERTY_COMMIT_HANDLER();

    PROPERTY_COMMIT_HANDLER( const PROPERTY_COMMIT_HANDLER& ) = delete;
    PROPERTY_COMMIT_HANDLER& operator=( const PROPERTY_COMMIT_HANDLER& ) = delete;

private:
    bool m_managing;
};

#endif
