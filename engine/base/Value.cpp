/*
 * Stores one of several kinds of data behind a type tag, and the scalar conversions and the
 * comparison switch on that tag. Copying builds a deep copy in a temporary and hands it to move
 * assignment, and both the copy and the move constructor go through these assignments too. An
 * array or dictionary tag comes with an allocated container, a rule the mutable accessors and the
 * comparison rely on when they dereference without a null check.
 */
#include "engine/base/Value.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

const Value Value::Null;

Value::Value(ValueVector v) : _type(Type::VECTOR), _vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}

// The member defaults have already made this an empty NONE value, so assignment starts from a
// valid object.
Value::Value(const Value& other) { *this = other; }

Value::Value(Value&& other) noexcept { *this = std::move(other); }

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    // Copy first: other may live inside this value's own array or dictionary.
    Value copy;
    copy._type = other._type;
    copy._scalar = other._scalar;
    copy._string = other._string;
    // Copying the container copies its elements through this same operator, so nested arrays and
    // dictionaries are duplicated, not shared.
    if (other._vector) copy._vector = std::make_unique<ValueVector>(*other._vector);
    if (other._map) copy._map = std::make_unique<ValueMap>(*other._map);
    *this = std::move(copy);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    _type = other._type;
    _scalar = other._scalar;
    _string = std::move(other._string);
    _vector = std::move(other._vector);
    _map = std::move(other._map);
    // Moving leaves the other value's tag unchanged. Without this it could still say VECTOR with a
    // null pointer, which the mutable asValueVector() would dereference.
    other.clear();
    return *this;
}

Value::~Value() = default;

void Value::clear() {
    _type = Type::NONE;
    _scalar.d = 0;
    _string.clear();
    _vector.reset();
    _map.reset();
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BOOLEAN: return _scalar.b;
        case Type::INTEGER: return _scalar.i != 0;
        case Type::FLOAT: return _scalar.f != 0;
        case Type::DOUBLE: return _scalar.d != 0;
        // Only these exact texts are false: "False" and "0.0" both give true.
        case Type::STRING: return !(_string.empty() || _string == "0" || _string == "false");
        default: return false;
    }
}

int Value::asInt() const {
    switch (_type) {
        case Type::BOOLEAN: return _scalar.b ? 1 : 0;
        case Type::INTEGER: return _scalar.i;
        case Type::FLOAT: return static_cast<int>(_scalar.f);
        case Type::DOUBLE: return static_cast<int>(_scalar.d);
        // Parses the leading number and ignores the rest: "12abc" gives 12, "3.7" gives 3 and
        // "abc" gives 0.
        case Type::STRING: return static_cast<int>(std::strtol(_string.c_str(), nullptr, 10));
        default: return 0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

double Value::asDouble() const {
    switch (_type) {
        case Type::BOOLEAN: return _scalar.b ? 1 : 0;
        case Type::INTEGER: return _scalar.i;
        case Type::FLOAT: return _scalar.f;
        case Type::DOUBLE: return _scalar.d;
        case Type::STRING: return std::strtod(_string.c_str(), nullptr);
        default: return 0;
    }
}

std::string Value::asString() const {
    char buf[64];
    switch (_type) {
        case Type::BOOLEAN: return _scalar.b ? "true" : "false";
        case Type::INTEGER: return std::to_string(_scalar.i);
        // Seven digits hide the binary rounding of a float: 0.1f prints as "0.1", where nine would
        // give "0.100000001".
        case Type::FLOAT: std::snprintf(buf, sizeof buf, "%.7g", _scalar.f); return buf;
        case Type::DOUBLE: std::snprintf(buf, sizeof buf, "%.15g", _scalar.d); return buf;
        case Type::STRING: return _string;
        default: return {};
    }
}

const ValueVector& Value::asValueVector() const {
    // Static, so the returned reference stays valid after the call.
    static const ValueVector empty;
    return _vector ? *_vector : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return _map ? *_map : empty;
}

ValueVector& Value::asValueVector() {
    // Value(5).asValueVector() drops the 5 and returns a new empty array.
    if (_type != Type::VECTOR) {
        clear();
        _type = Type::VECTOR;
        _vector = std::make_unique<ValueVector>();
    }
    return *_vector;
}

ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) {
        clear();
        _type = Type::MAP;
        _map = std::make_unique<ValueMap>();
    }
    return *_map;
}

bool Value::operator==(const Value& other) const {
    // Kinds are not converted here: Value(1) and Value(1.0) differ although both read as 1.
    if (_type != other._type) return false;
    switch (_type) {
        case Type::NONE: return true;
        case Type::BOOLEAN: return _scalar.b == other._scalar.b;
        case Type::INTEGER: return _scalar.i == other._scalar.i;
        case Type::FLOAT: return _scalar.f == other._scalar.f;
        case Type::DOUBLE: return _scalar.d == other._scalar.d;
        case Type::STRING: return _string == other._string;
        case Type::VECTOR: return *_vector == *other._vector;
        case Type::MAP: return *_map == *other._map;
    }
    return false;
}

}  // namespace eng
