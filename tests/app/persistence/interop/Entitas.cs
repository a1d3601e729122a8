// The entity framework's component interface, in a library of its own.
namespace Entitas {
public interface IComponent {}
}
