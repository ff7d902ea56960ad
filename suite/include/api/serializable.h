#ifndef SERIALIZABLE_H
#define SERIALIZABLE_H

namespace google::protobuf
{
class Any;
}

/// Base of objects that convert to and from API messages. The defaults convert nothing.
class SERIALIZABLE
{
public:
    virtual ~SERIALIZABLE() = default;

    /// Writes the object into aContainer.
    virtual void Serialize( google::protobuf::Any& aContainer ) const {}

    /// Reads the object from aContainer; false when the message does not describe this object.
    virtual bool Deserialize( const google::protobuf::Any& aContainer ) { return false; }
};

#endif
