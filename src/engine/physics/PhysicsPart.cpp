#include "engine/physics/PhysicsPart.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics3D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Scene.h"

#include <type_traits>

template <class Self, class World> void PhysicsPart<Self, World>::onEnable() {
    if constexpr (std::is_same_v<World, Physics3D>)
        scene().physics3D().add(static_cast<Self&>(*this));
    else
        scene().physics2D().add(static_cast<Self&>(*this));
}

template <class Self, class World> void PhysicsPart<Self, World>::onDisable() {
    if (world_) world_->remove(static_cast<Self&>(*this));
}

template class PhysicsPart<Collider, Physics3D>;
template class PhysicsPart<Rigidbody, Physics3D>;
template class PhysicsPart<Collider2D, Physics2D>;
template class PhysicsPart<Rigidbody2D, Physics2D>;
