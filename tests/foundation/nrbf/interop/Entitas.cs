// The component interface, in a library of its own as the entity framework keeps it.
namespace Entitas {
public interface IComponent {}
}
