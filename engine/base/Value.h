// A dynamically typed value as property lists hold them: null, bool, int,
// float, double, text, array (ValueVector) or dictionary (ValueMap).
// Reading a value as another kind converts where that is meaningful (text
// "12" as 12, a number as text) and otherwise gives 0, false or empty.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

    static const Value Null;

    Value() = default;
    explicit Value(bool v) : _type(Type::BOOLEAN) { _scalar.b = v; }
    explicit Value(int v) : _type(Type::INTEGER) { _scalar.i = v; }
    explicit Value(float v) : _type(Type::FLOAT) { _scalar.f = v; }
    explicit Value(double v) : _type(Type::DOUBLE) { _scalar.d = v; }
    explicit Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
    explicit Value(std::string v) : _type(Type::STRING), _string(std::move(v)) {}
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // The array or dictionary held; an empty one for any other kind. The
    // mutable forms turn a value of another kind into an empty one first.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    void clear();

    Type _type = Type::NONE;
    union {
        bool b;
        int i;
        float f;
        double d;
    } _scalar{};
    std::string _string;
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
};

}  // namespace eng
