#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Something placed on a map: a position in map pixels, the index of its layer, and its kind. There are
// exactly two kinds, KindTwoEntity (get_kind() 2) and KindThreeEntity (get_kind() 3); code that needs an
// entity's texts looks at the kind first. A map owns its entities through std::unique_ptr and copies them
// with clone().
class MapEntity
{
public:
    virtual ~MapEntity() = default;

    // A new entity of the same kind with the same fields.
    [[nodiscard]] virtual std::unique_ptr<MapEntity> clone() const = 0;

    // 2 or 3.
    [[nodiscard]] std::int32_t get_kind() const { return kind_; }
    [[nodiscard]] std::int32_t get_x() const { return x_; }
    void set_x(std::int32_t x) { x_ = x; }
    [[nodiscard]] std::int32_t get_y() const { return y_; }
    void set_y(std::int32_t y) { y_ = y; }
    // Index of the entity's layer; not checked against the map's layers.
    [[nodiscard]] std::int32_t get_layer() const { return layer_; }
    void set_layer(std::int32_t layer) { layer_ = layer; }

private:
    // Only the two kinds below are entities, so that a map file can hold every entity a map has.
    friend class KindTwoEntity;
    friend class KindThreeEntity;
    explicit MapEntity(std::int32_t kind) : kind_(kind) {}
    MapEntity(const MapEntity&) = default;
    MapEntity& operator=(const MapEntity&) = default;

    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t layer_ = 0;
    std::int32_t kind_;
};

// An entity of kind 2 with seven free texts: a first, a second and five extra ones (index 0..4, not
// checked). The library stores and writes them but gives them no meaning.
class KindTwoEntity final : public MapEntity
{
public:
    static constexpr std::int32_t kind = 2;
    static constexpr std::int32_t extra_text_count = 5;

    // Position (0, 0) on layer 0, every text empty.
    KindTwoEntity() : MapEntity(kind) {}

    [[nodiscard]] std::unique_ptr<MapEntity> clone() const override
    {
        return std::make_unique<KindTwoEntity>(*this);
    }

    [[nodiscard]] const std::string& get_first_text() const { return first_text_; }
    void set_first_text(std::string text) { first_text_ = std::move(text); }
    [[nodiscard]] const std::string& get_second_text() const { return second_text_; }
    void set_second_text(std::string text) { second_text_ = std::move(text); }
    [[nodiscard]] const std::string& get_extra_text(std::int32_t index) const
    {
        return extra_texts_[std::size_t(index)];
    }
    void set_extra_text(std::int32_t index, std::string text)
    {
        extra_texts_[std::size_t(index)] = std::move(text);
    }

private:
    std::string first_text_;
    std::string second_text_;
    std::array<std::string, extra_text_count> extra_texts_;
};

// An entity of kind 3 with one free text.
class KindThreeEntity final : public MapEntity
{
public:
    static constexpr std::int32_t kind = 3;

    // Position (0, 0) on layer 0, empty text.
    KindThreeEntity() : MapEntity(kind) {}

    [[nodiscard]] std::unique_ptr<MapEntity> clone() const override
    {
        return std::make_unique<KindThreeEntity>(*this);
    }

    [[nodiscard]] const std::string& get_text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};
