// The movement states: idle and running. Plain objects, one per transition, each bound to the player.
#pragma once
#include <string>

namespace game {

class Player;

class PlayerStateBase {
public:
    explicit PlayerStateBase(Player& owner) : player(&owner) {}
    virtual ~PlayerStateBase() = default;
    PlayerStateBase(const PlayerStateBase&) = delete;
    PlayerStateBase& operator=(const PlayerStateBase&) = delete;

    virtual const char* behaviourName() const = 0;
    virtual void EntryAction() {}
    virtual void ContinuousAction() {}
    virtual void ExitAction() {}
    std::string GetStateName() const { return behaviourName(); }

protected:
    Player* player;
};

// The common base of the grounded states; never made on its own.
class PlayerStateGrounded : public PlayerStateBase {
public:
    using PlayerStateBase::PlayerStateBase;
    const char* behaviourName() const override { return "Idle State"; }
    void EntryAction() override {}
    void ContinuousAction() override {}
    void ExitAction() override {}
};

class PlayerStateIdle : public PlayerStateGrounded {
public:
    using PlayerStateGrounded::PlayerStateGrounded;
    const char* behaviourName() const override { return "Idle State"; }
    void EntryAction() override;
    void ContinuousAction() override;
};

class PlayerStateRunning : public PlayerStateGrounded {
public:
    using PlayerStateGrounded::PlayerStateGrounded;
    const char* behaviourName() const override { return "Running State"; }
    void EntryAction() override;
    void ContinuousAction() override;

private:
    void RunningStep();
};

}  // namespace game
